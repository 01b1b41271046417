/*
 * Tests the byte buffer under the network code: little-endian numbers, text with a terminator or
 * in fixed-width fields, and the cursors around them. Writes go in at mEnd and move it on, reads
 * start at mStart and move that, and the content lies between the two. Tables of cases run one
 * operation each on a new buffer and compare bytes and cursors afterwards. The rest covers refused
 * accesses, a replaced array, the shared instance and the static helpers.
 */
#include "net/QzByteArray.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/NetLog.h"

namespace kvl {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The fill of 0xEE makes bytes that an operation left alone stand out from zeros it wrote.
std::shared_ptr<QzByteArray> Filled(int capacity, std::uint8_t fill = 0xEE) {
  auto b = QzByteArray::New(capacity);
  std::fill(b->mByte->begin(), b->mByte->end(), fill);
  return b;
}

// Puts content at index 0 with mEnd right behind it. The remaining array is zero, so a read that
// runs past mEnd yields known bytes.
std::shared_ptr<QzByteArray> Holding(const Bytes& content, int capacity = 64) {
  auto b = Filled(capacity, 0);
  std::copy(content.begin(), content.end(), b->mByte->begin());
  b->mEnd = static_cast<int>(content.size());
  return b;
}

Bytes Prefix(const QzByteArray& b, int n) { return Bytes(b.mByte->begin(), b.mByte->begin() + n); }

// Global because the log sink is set as a plain function, which can't carry state of its own.
std::vector<std::string> g_warnings;
void CaptureLog(NetLogLevel level, std::string_view text) {
  if (level == NetLogLevel::Warning) g_warnings.emplace_back(text);
}

// One write and its expected effect; warns says whether the write must log that the text was too
// long.
struct WriteCase {
  const char* name;
  std::function<void(QzByteArray&)> write;
  Bytes expect;  // the first bytes of the array afterwards (the rest was 0xEE)
  int end;       // mEnd afterwards
  bool warns = false;
};

TEST(QzByteArray, WritesEncodeLittleEndianAndText) {
  const std::string cjk = "\xE4\xBD\xA0";  // 你
  // A field of width n holds at most n - 1 bytes of text and a zero, yet mEnd moves by all n.
  // "abc" in width 8 writes four bytes, leaves the other four as they were and ends at 8; "abcde"
  // in width 5 keeps "abcd" and warns. The cut counts bytes, so it can split a character.
  const std::vector<WriteCase> cases = {
      {"byte", [](auto& b) { b.WriteByte(0xFF); }, {0xFF}, 1},
      {"short -1", [](auto& b) { b.WriteShort(-1); }, {0xFF, 0xFF}, 2},
      {"short", [](auto& b) { b.WriteShort(0x1234); }, {0x34, 0x12}, 2},
      {"int", [](auto& b) { b.WriteInt(0x01020304); }, {4, 3, 2, 1}, 4},
      {"int -2", [](auto& b) { b.WriteInt(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}, 4},
      {"double 1.0", [](auto& b) { b.WriteDouble(1.0); }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, 8},
      {"bytes", [](auto& b) { b.WriteBytes(std::make_shared<Bytes>(Bytes{9, 0, 7})); }, {9, 0, 7, 0xEE}, 3},
      {"utf empty", [](auto& b) { b.WriteUTF(""); }, {0, 0xEE}, 1},
      {"utf multibyte", [&](auto& b) { b.WriteUTF("a" + cjk); }, {'a', 0xE4, 0xBD, 0xA0, 0}, 5},
      {"utf ill-formed becomes U+FFFD", [](auto& b) { b.WriteUTF("a\xFF"); }, {'a', 0xEF, 0xBF, 0xBD, 0}, 5},
      {"field fits", [](auto& b) { b.WriteUTF("abc", 8); }, {'a', 'b', 'c', 0, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}, 8},
      {"field exact length truncates", [](auto& b) { b.WriteUTF("abcde", 5); }, {'a', 'b', 'c', 'd', 0, 0xEE}, 5, true},
      {"field cuts inside a character", [&](auto& b) { b.WriteUTF(cjk, 3); }, {0xE4, 0xBD, 0, 0xEE}, 3, true},
      {"field of width 0", [](auto& b) { b.WriteUTF("abc", 0); }, {0xEE}, 0, true},
  };
  NetLogSink old = SetNetLogSink(&CaptureLog);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the warnings of the case before, as the list is compared whole.
    g_warnings.clear();
    auto b = Filled(16);
    c.write(*b);
    EXPECT_EQ(Prefix(*b, static_cast<int>(c.expect.size())), c.expect);
    EXPECT_EQ(b->mEnd, c.end);
    EXPECT_EQ(b->mStart, 0);
    EXPECT_EQ(g_warnings, c.warns ? std::vector<std::string>{"too long!"} : std::vector<std::string>{});
  }
  // The loop uses EXPECT, not ASSERT, so a failed case does not return before the old sink is put
  // back.
  SetNetLogSink(old);
}

TEST(QzByteArray, ZeroTerminatedTextIsCutAt900Utf16Units) {
  const std::string smile = "\xF0\x9F\x98\x80";  // U+1F600, two UTF-16 units
  // The limit counts UTF-16 units, not bytes or characters. 898 letters and the smile make exactly
  // 900 and fit. After 899 letters only the first half of the pair fits, and it is written as
  // U+FFFD, which takes three bytes.
  struct Case {
    std::string in;
    std::string written;
  } cases[] = {
      {std::string(901, 'a'), std::string(900, 'a')},
      {std::string(900, 'a'), std::string(900, 'a')},
      {std::string(898, 'a') + smile, std::string(898, 'a') + smile},
      {std::string(899, 'a') + smile, std::string(899, 'a') + "\xEF\xBF\xBD"},  // lone first half
  };
  for (const auto& c : cases) {
    auto b = QzByteArray::New(4000);
    b->WriteUTF(c.in);
    // One more than the text for the terminator. It is an ASSERT because the next line uses mEnd
    // as the end of a copy.
    ASSERT_EQ(b->mEnd, static_cast<int>(c.written.size()) + 1);
    EXPECT_EQ(std::string(b->mByte->begin(), b->mByte->begin() + b->mEnd - 1), c.written);
    EXPECT_EQ((*b->mByte)[c.written.size()], 0);
  }
}

struct ReadCase {
  const char* name;
  Bytes content;
  // Results are turned into text so that one table can hold reads of every type.
  std::function<std::string(QzByteArray&)> read;  // the value as text
  std::string expect;
  int start;  // mStart afterwards
};

TEST(QzByteArray, ReadsDecodeAndAdvance) {
  // The bytes 4, 3, 2, 0x81 form 0x81020304, negative as a signed int. Text without a terminator
  // ends at mEnd, while a fixed field moves mStart by its full width whatever follows the zero.
  // Readbytes folds 1 and 2 into 1 + 10 * 2 = 21. The last case reads four bytes with one of
  // content: 97 and three zeros, leaving mStart beyond mEnd.
  const std::vector<ReadCase> cases = {
      {"byte", {0xFF}, [](auto& b) { return std::to_string(b.ReadByte()); }, "255", 1},
      {"bool false", {0}, [](auto& b) { return std::to_string(b.ReadBool()); }, "0", 1},
      {"bool 2", {2}, [](auto& b) { return std::to_string(b.ReadBool()); }, "1", 1},
      {"short", {0xFF, 0xFF}, [](auto& b) { return std::to_string(b.ReadShort()); }, "-1", 2},
      {"int", {4, 3, 2, 0x81}, [](auto& b) { return std::to_string(b.ReadInt()); }, "-2130574588", 4},
      {"double", {0, 0, 0, 0, 0, 0, 0xF0, 0xBF}, [](auto& b) { return std::to_string(b.ReadDouble()); },
       "-1.000000", 8},
      {"bytes", {1, 2, 3}, [](auto& b) { auto a = b.Readbytes(2); return std::to_string((*a)[0] + 10 * (*a)[1]); },
       "21", 2},
      {"utf to terminator", {'a', 'b', 0, 'c', 0}, [](auto& b) { return b.ReadUTF(); }, "ab", 3},
      {"utf without terminator", {'a', 'b', 'c'}, [](auto& b) { return b.ReadUTF(); }, "abc", 3},
      {"utf empty content", {}, [](auto& b) { return b.ReadUTF(); }, "", 0},
      {"utf ill-formed", {'x', 0xC3, 0}, [](auto& b) { return b.ReadUTF(); }, "x\xEF\xBF\xBD", 3},
      {"fixed field", {'a', 'b', 0, 0, 0, 0, 'z'}, [](auto& b) { return b.ReadUTF(6); }, "ab", 6},
      {"fixed field skips after zero", {'a', 0, 'q', 'r'}, [](auto& b) { return b.ReadUTF(4); }, "a", 4},
      {"fixed reads pass mEnd", {'a'}, [](auto& b) { return std::to_string(b.ReadInt()); }, "97", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = Holding(c.content);
    EXPECT_EQ(c.read(*b), c.expect);
    EXPECT_EQ(b->mStart, c.start);
    // Reading must leave mEnd alone, even when mStart passes it.
    EXPECT_EQ(b->mEnd, static_cast<int>(c.content.size()));
  }
}

// Reads must come in the order and with the field widths of the writes, as nothing in the buffer
// marks a type. The six values take 1 + 2 + 4 + 8 + 7 + 10 = 32 bytes.
TEST(QzByteArray, RoundTripThroughEveryForm) {
  auto b = QzByteArray::New(128);
  b->WriteByte(200);
  b->WriteShort(-12345);
  b->WriteInt(-7);
  b->WriteDouble(3.25);
  b->WriteUTF("\xE4\xBD\xA0\xE5\xA5\xBD");
  b->WriteUTF("pad", 10);
  EXPECT_EQ(b->ReadByte(), 200);
  EXPECT_EQ(b->ReadShort(), -12345);
  EXPECT_EQ(b->ReadInt(), -7);
  // 3.25 is exact in binary, so plain equality is right here.
  EXPECT_EQ(b->ReadDouble(), 3.25);
  EXPECT_EQ(b->ReadUTF(), "\xE4\xBD\xA0\xE5\xA5\xBD");
  EXPECT_EQ(b->ReadUTF(10), "pad");
  EXPECT_EQ(b->length(), 0);
  EXPECT_EQ(b->offset(), b->mEnd);
}

TEST(QzByteArray, JoinShortPrependsInPlaceOrByMoving) {
  // With two or more bytes free before the content, the word goes there and mEnd stays: start 4
  // becomes 2. With fewer, the content moves up by two and mStart stays, so start 1 keeps its one
  // free byte and mEnd grows from 7 to 9.
  struct Case {
    int start;
    Bytes after;  // first 9 bytes of the array
    int newStart, newEnd;
  } cases[] = {
      // content 1..6 at [start, start + 6); the word is 0xBBAA
      {0, {0xAA, 0xBB, 1, 2, 3, 4, 5, 6, 0}, 0, 8},
      {4, {0, 0, 0xAA, 0xBB, 1, 2, 3, 4, 5}, 2, 10},
      {1, {0, 0xAA, 0xBB, 1, 2, 3, 4, 5, 6}, 1, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    auto b = Filled(16, 0);
    for (int i = 0; i < 6; ++i) (*b->mByte)[c.start + i] = static_cast<std::uint8_t>(i + 1);
    b->mStart = c.start;
    b->mEnd = c.start + 6;
    // The low byte 0xAA lands first, as in the other little-endian writes.
    b->JoinShort(static_cast<std::int16_t>(0xBBAA));
    EXPECT_EQ(Prefix(*b, 9), c.after);
    EXPECT_EQ(b->mStart, c.newStart);
    EXPECT_EQ(b->mEnd, c.newEnd);
  }
}

// Every refused access leaves the buffer exactly as it was.
TEST(QzByteArray, AccessOutsideTheArrayThrowsAndChangesNothing) {
  struct Case {
    const char* name;
    int start, end;
    std::function<void(QzByteArray&)> op;
  };
  // The array has 8 bytes. A short at 7 would end at 9. "abc" at 5 fills the last three bytes,
  // leaving no room for its zero. Joining at start 0 with end 7 would move the content to end at
  // 9. Cursors can be set freely from outside, so negative ones and ones past the array are tried
  // as well.
  const std::vector<Case> cases = {
      {"write past capacity", 0, 7, [](auto& b) { b.WriteShort(1); }},
      {"double at the end", 0, 1, [](auto& b) { b.WriteDouble(1); }},
      {"bytes too many", 0, 5, [](auto& b) { b.WriteBytes(std::make_shared<Bytes>(4, 1)); }},
      {"utf needs its terminator", 0, 5, [](auto& b) { b.WriteUTF("abc"); }},
      {"utf field past capacity", 0, 4, [](auto& b) { b.WriteUTF("a", 5); }},
      {"read past capacity", 6, 8, [](auto& b) { b.ReadInt(); }},
      {"read at negative cursor", -1, 8, [](auto& b) { b.ReadByte(); }},
      {"write at negative cursor", 0, -2, [](auto& b) { b.WriteByte(1); }},
      {"utf with end past capacity", 0, 20, [](auto& b) { b.ReadUTF(); }},
      {"fixed utf past capacity", 0, 8, [](auto& b) { b.ReadUTF(9); }},
      {"readbytes past capacity", 2, 8, [](auto& b) { b.Readbytes(7); }},
      {"join with no room to move", 0, 7, [](auto& b) { b.JoinShort(1); }},
      {"join before a cursor past capacity", 10, 10, [](auto& b) { b.JoinShort(1); }},
      {"join at negative start", -3, 2, [](auto& b) { b.JoinShort(1); }},
      {"nil bytes", 0, 0, [](auto& b) { b.WriteBytes(nullptr); }},
      {"negative readbytes", 0, 0, [](auto& b) { b.Readbytes(-1); }},
      {"negative fixed utf", 0, 0, [](auto& b) { b.ReadUTF(-1); }},
      {"negative field", 0, 0, [](auto& b) { b.WriteUTF("a", -1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = Filled(8);
    b->mStart = c.start;
    b->mEnd = c.end;
    const Bytes before = *b->mByte;
    // Accepts any exception type, since the cases fail for different reasons; what counts is the
    // unchanged state checked below.
    EXPECT_ANY_THROW(c.op(*b));
    EXPECT_EQ(*b->mByte, before);
    EXPECT_EQ(b->mStart, c.start);
    EXPECT_EQ(b->mEnd, c.end);
  }
}

TEST(QzByteArray, ScriptReplacedArrayIsHonoured) {
  auto b = QzByteArray::New(8);
  b->mByte = std::make_shared<Bytes>(2);
  // Capacity follows the array in use, not the number given to New.
  EXPECT_EQ(b->Capacity(), 2);
  b->WriteShort(7);
  // The short filled both bytes, so one more does not fit although the buffer was created with 8.
  EXPECT_THROW(b->WriteByte(1), std::out_of_range);
  b->mByte = nullptr;
  EXPECT_THROW(b->ReadByte(), std::out_of_range);
  // Even a write of width 0 is refused when there is no array.
  EXPECT_THROW(b->WriteUTF("", 0), std::out_of_range);
  EXPECT_THROW(QzByteArray(-1), std::invalid_argument);
  EXPECT_EQ(QzByteArray(0).Capacity(), 0);
}

TEST(QzByteArray, SharedInstanceIsEmptiedButKeepsItsBytes) {
  auto a = QzByteArray::GetInstance();
  EXPECT_EQ(a->Capacity(), QzByteArray::InstanceCapacity);
  a->WriteInt(0x11223344);
  // Moves mStart off 0, so that the reset below has both cursors to undo.
  a->ReadByte();
  a->mIndex = 5;
  a->pass = true;
  // Returns the same object with its state reset, so a caller still holding it from an earlier
  // call loses its cursors too.
  auto b = QzByteArray::GetInstance();
  EXPECT_EQ(a, b);
  EXPECT_EQ(b->mStart, 0);
  EXPECT_EQ(b->mEnd, 0);
  EXPECT_EQ(b->mIndex, 0);
  EXPECT_FALSE(b->pass);
  EXPECT_EQ(b->ReadInt(), 0x11223344);  // reset cursors, not the array
}

TEST(QzByteArray, ClearAddLengthAndStaticHelpers) {
  auto b = Holding({1, 2, 3});
  b->mIndex = 3;
  b->pass = true;
  b->AddLength(4);
  EXPECT_EQ(b->length(), 7);
  // The length is added without a lower bound: 7 - 10 leaves mEnd at -3.
  b->AddLength(-10);
  EXPECT_EQ(b->mEnd, -3);
  b->AddLength(INT32_MAX);  // wraps instead of overflowing
  EXPECT_EQ(b->mEnd, INT32_MAX - 3);
  b->Clear();
  EXPECT_EQ(b->mStart + b->mEnd + b->mIndex, 0);
  EXPECT_FALSE(b->pass);

  // Only the first two bytes count; the 9 behind them is ignored.
  EXPECT_EQ(QzByteArray::BytesToShortInt(std::make_shared<Bytes>(Bytes{0xFF, 0xFF, 9})), -1);
  EXPECT_EQ(QzByteArray::BytesToShortInt(std::make_shared<Bytes>(Bytes{0x34, 0x12})), 0x1234);
  EXPECT_THROW(QzByteArray::BytesToShortInt(nullptr), std::invalid_argument);
  EXPECT_THROW(QzByteArray::BytesToShortInt(std::make_shared<Bytes>(1)), std::out_of_range);
}

TEST(QzByteArray, ReadbytesCopies) {
  auto b = Holding({5, 6});
  auto a = b->Readbytes(2);
  (*a)[0] = 9;
  // Changing the returned array must not reach the buffer, which still holds 5.
  EXPECT_EQ((*b->mByte)[0], 5);
}

}  // namespace
}  // namespace kvl
