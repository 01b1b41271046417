#include "net/QzByteArray.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#include "net/NetLog.h"

namespace kvl {

std::shared_ptr<QzByteArray> QzByteArray::mInstance;

namespace {

constexpr UChar32 kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, UChar32 c) {
  char buf[U8_MAX_LENGTH];
  int n = 0;
  U8_APPEND_UNSAFE(buf, n, c);
  out.append(buf, static_cast<std::size_t>(n));
}

// The UTF-8 text of `s` cut to at most `maxUnits` UTF-16 code units; ill-formed
// input becomes U+FFFD, and a cut between the halves of a surrogate pair keeps
// the lone first half as U+FFFD.
std::string Utf8Prefix(std::string_view s, std::size_t maxUnits) {
  std::string out;
  out.reserve(std::min(s.size(), maxUnits * 3));
  const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
  const auto len = static_cast<std::int32_t>(s.size());
  std::int32_t i = 0;
  std::size_t units = 0;
  while (i < len && units < maxUnits) {
    UChar32 c;
    U8_NEXT_OR_FFFD(p, i, len, c);
    std::size_t w = static_cast<std::size_t>(U16_LENGTH(c));
    if (units + w > maxUnits) c = kReplacement;
    AppendUtf8(out, c);
    units += w;
  }
  return out;
}

std::string Utf8Whole(std::string_view s) { return Utf8Prefix(s, s.size()); }

// Decodes bytes up to the first zero byte, replacing ill-formed sequences.
std::string DecodeText(const std::uint8_t* p, std::size_t n) {
  if (n == 0) return {};
  const auto* zero = static_cast<const std::uint8_t*>(std::memchr(p, 0, n));
  if (zero) n = static_cast<std::size_t>(zero - p);
  return Utf8Whole(std::string_view(reinterpret_cast<const char*>(p), n));
}

template <class T>
void StoreLE(std::uint8_t* at, T value) {
  auto u = std::bit_cast<std::make_unsigned_t<std::conditional_t<std::is_floating_point_v<T>, std::int64_t, T>>>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i) at[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

template <class T>
T LoadLE(const std::uint8_t* at) {
  using U = std::make_unsigned_t<std::conditional_t<std::is_floating_point_v<T>, std::int64_t, T>>;
  U u = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) u |= static_cast<U>(static_cast<U>(at[i]) << (8 * i));
  return std::bit_cast<T>(u);
}

void RequireCount(int n, const char* op) {
  if (n < 0) throw std::invalid_argument(std::string("QzByteArray.") + op + ": negative count " + std::to_string(n));
}

}  // namespace

QzByteArray::QzByteArray(int length) {
  if (length < 0) throw std::invalid_argument("QzByteArray: negative capacity " + std::to_string(length));
  mByte = std::make_shared<ByteArray>(static_cast<std::size_t>(length));
}

std::shared_ptr<QzByteArray> QzByteArray::New(int length) { return std::make_shared<QzByteArray>(length); }

std::shared_ptr<QzByteArray> QzByteArray::GetInstance() {
  if (!mInstance) mInstance = New(InstanceCapacity);
  mInstance->Clear();
  return mInstance;
}

int QzByteArray::Capacity() const { return mByte ? static_cast<int>(mByte->size()) : 0; }

std::uint8_t* QzByteArray::At(std::int64_t pos, std::int64_t count, const char* op) {
  if (!mByte) throw std::out_of_range(std::string("QzByteArray.") + op + ": the buffer has no byte array");
  const std::int64_t cap = Capacity();
  if (pos < 0 || count < 0 || pos + count > cap)
    throw std::out_of_range(std::string("QzByteArray.") + op + ": " + std::to_string(count) + " bytes at " +
                            std::to_string(pos) + " lie outside the buffer of " + std::to_string(cap) + " bytes");
  return mByte->data() + pos;
}

void QzByteArray::CommitWrite(int count) { mEnd += count; }
void QzByteArray::CommitRead(int count) { mStart += count; }

std::span<const std::uint8_t> QzByteArray::Content() const {
  auto* self = const_cast<QzByteArray*>(this);
  if (mStart >= mEnd) return {};
  const std::int64_t n = std::int64_t{mEnd} - mStart;
  std::uint8_t* p = self->At(mStart, n, "Content");
  return {p, static_cast<std::size_t>(n)};
}

void QzByteArray::Clear() {
  mStart = 0;
  mEnd = 0;
  mIndex = 0;
  pass = false;
}

// Wraps like the platform's unchecked int arithmetic; scripts may move the cursor anywhere.
void QzByteArray::AddLength(int length) {
  mEnd = static_cast<int>(static_cast<std::uint32_t>(mEnd) + static_cast<std::uint32_t>(length));
}

void QzByteArray::Append(std::span<const std::uint8_t> data) {
  const int n = static_cast<int>(std::min<std::size_t>(data.size(), INT32_MAX));
  if (static_cast<std::size_t>(n) != data.size()) throw std::out_of_range("QzByteArray.Append: data too large");
  std::uint8_t* dst = WriteSpot(n, "WriteBytes");
  if (n) std::memcpy(dst, data.data(), data.size());
  CommitWrite(n);
}

void QzByteArray::WriteByte(std::uint8_t value) {
  *WriteSpot(1, "WriteByte") = value;
  CommitWrite(1);
}

void QzByteArray::WriteShort(std::int16_t value) {
  StoreLE(WriteSpot(2, "WriteShort"), value);
  CommitWrite(2);
}

void QzByteArray::WriteInt(std::int32_t value) {
  StoreLE(WriteSpot(4, "WriteInt"), value);
  CommitWrite(4);
}

void QzByteArray::WriteDouble(double value) {
  StoreLE(WriteSpot(8, "WriteDouble"), value);
  CommitWrite(8);
}

void QzByteArray::WriteBytes(const ByteArrayPtr& bytes) {
  if (!bytes) throw std::invalid_argument("QzByteArray.WriteBytes: bytes is nil");
  Append(*bytes);
}

void QzByteArray::WriteUTF(std::string_view str) {
  const std::string text = Utf8Prefix(str, MaxUtfUnits);
  const int n = static_cast<int>(text.size());
  std::uint8_t* dst = WriteSpot(n + 1, "WriteUTF");
  std::memcpy(dst, text.data(), text.size());
  dst[n] = 0;
  CommitWrite(n + 1);
}

// A fixed field: the text and a terminator when it fits, else its first
// `length` - 1 bytes and a terminator.  Bytes of the field past the terminator
// keep their old values.
void QzByteArray::WriteUTF(std::string_view str, int length) {
  RequireCount(length, "WriteUTF");
  std::uint8_t* field = WriteSpot(length, "WriteUTF");
  const std::string text = Utf8Whole(str);
  const auto k = text.size();
  if (k < static_cast<std::size_t>(length)) {
    std::memcpy(field, text.data(), k);
    field[k] = 0;
  } else {
    NetLog(NetLogLevel::Warning, "too long!");
    if (length > 0) {
      std::memcpy(field, text.data(), static_cast<std::size_t>(length));
      field[length - 1] = 0;
    }
  }
  CommitWrite(length);
}

// Prepends a word: in the free room before the content when there is some,
// else by moving the array up by two.
void QzByteArray::JoinShort(std::int16_t value) {
  if (mStart >= 2) {
    StoreLE(At(std::int64_t{mStart} - 2, 2, "JoinShort"), value);
    mStart -= 2;
    return;
  }
  if (mStart < 0) At(mStart, 2, "JoinShort");  // throws
  std::uint8_t* base = At(0, std::max<std::int64_t>(std::int64_t{mEnd}, mStart) + 2, "JoinShort");
  if (mEnd > 0) std::memmove(base + 2, base, static_cast<std::size_t>(mEnd));
  StoreLE(base + mStart, value);
  mEnd += 2;
}

int QzByteArray::ReadByte() {
  int v = *ReadSpot(1, "ReadByte");
  CommitRead(1);
  return v;
}

bool QzByteArray::ReadBool() {
  bool v = *ReadSpot(1, "ReadBool") != 0;
  CommitRead(1);
  return v;
}

std::int16_t QzByteArray::ReadShort() {
  auto v = LoadLE<std::int16_t>(ReadSpot(2, "ReadShort"));
  CommitRead(2);
  return v;
}

std::int32_t QzByteArray::ReadInt() {
  auto v = LoadLE<std::int32_t>(ReadSpot(4, "ReadInt"));
  CommitRead(4);
  return v;
}

double QzByteArray::ReadDouble() {
  auto v = LoadLE<double>(ReadSpot(8, "ReadDouble"));
  CommitRead(8);
  return v;
}

ByteArrayPtr QzByteArray::Readbytes(int l) {
  RequireCount(l, "Readbytes");
  const std::uint8_t* src = ReadSpot(l, "Readbytes");
  auto out = std::make_shared<ByteArray>(src, src + l);
  CommitRead(l);
  return out;
}

// Text up to the first zero byte before mEnd; the cursor ends past the zero.
std::string QzByteArray::ReadUTF() {
  if (mStart >= mEnd) return {};
  const std::int64_t n = std::int64_t{mEnd} - mStart;
  const std::uint8_t* p = At(mStart, n, "ReadUTF");
  const auto avail = static_cast<std::size_t>(n);
  const auto* zero = static_cast<const std::uint8_t*>(std::memchr(p, 0, avail));
  const std::size_t text = zero ? static_cast<std::size_t>(zero - p) : avail;
  std::string out = DecodeText(p, text);
  CommitRead(static_cast<int>(zero ? text + 1 : text));
  return out;
}

std::string QzByteArray::ReadUTF(int l) {
  RequireCount(l, "ReadUTF");
  std::string out = DecodeText(ReadSpot(l, "ReadUTF"), static_cast<std::size_t>(l));
  CommitRead(l);
  return out;
}

int QzByteArray::BytesToShortInt(const ByteArrayPtr& bytes) {
  if (!bytes) throw std::invalid_argument("QzByteArray.BytesToShortInt: bytes is nil");
  if (bytes->size() < 2)
    throw std::out_of_range("QzByteArray.BytesToShortInt: needs 2 bytes, got " + std::to_string(bytes->size()));
  return LoadLE<std::int16_t>(bytes->data());
}

}  // namespace kvl
