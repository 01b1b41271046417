// Drives the message buffer with arbitrary operation sequences, cursors and
// buffers set the way a script may set them included.  Every operation either
// works or throws a standard exception; nothing reads or writes outside the array
// and no arithmetic overflows (the build runs under UBSan).
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>

#include "net/QzByteArray.h"

namespace {

struct Input {
  const std::uint8_t* p;
  std::size_t n;
  bool empty() const { return n == 0; }
  std::uint8_t Byte() {
    if (!n) return 0;
    --n;
    return *p++;
  }
  std::int32_t Int() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
    return static_cast<std::int32_t>(v);
  }
  double Double() {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = v << 8 | Byte();
    double d;
    std::memcpy(&d, &v, sizeof d);
    return d;
  }
  std::string Text() {
    std::size_t len = Byte() % 32;
    std::string s;
    while (len-- && n) s += static_cast<char>(Byte());
    return s;
  }
};

// Small or extreme values, as a script might set them.
int Cursor(Input& in) {
  switch (in.Byte() % 4) {
    case 0: return in.Byte();
    case 1: return -static_cast<int>(in.Byte());
    default: return in.Int();
  }
}

void Step(kvl::QzByteArray& a, Input& in) {
  switch (in.Byte() % 24) {
    case 0: a.JoinShort(static_cast<std::int16_t>(in.Int())); break;
    case 1: a.WriteUTF(in.Text()); break;
    case 2: a.WriteUTF(in.Text(), Cursor(in)); break;
    case 3: a.WriteInt(in.Int()); break;
    case 4: a.WriteDouble(in.Double()); break;
    case 5: a.WriteShort(static_cast<std::int16_t>(in.Int())); break;
    case 6: a.WriteByte(in.Byte()); break;
    case 7: a.WriteBytes(std::make_shared<kvl::ByteArray>(in.Byte() % 64, in.Byte())); break;
    case 8: a.ReadUTF(); break;
    case 9: a.ReadUTF(Cursor(in)); break;
    case 10: a.ReadInt(); break;
    case 11: a.ReadDouble(); break;
    case 12: a.ReadShort(); break;
    case 13: a.ReadByte(); break;
    case 14: a.ReadBool(); break;
    case 15: a.Readbytes(Cursor(in)); break;
    case 16: a.Clear(); break;
    case 17: a.AddLength(Cursor(in)); break;
    case 18: a.mStart = Cursor(in); break;
    case 19: a.mEnd = Cursor(in); break;
    case 20: a.mByte = in.Byte() % 8 ? std::make_shared<kvl::ByteArray>(in.Byte()) : nullptr; break;
    case 21: (void)a.length(); (void)a.offset(); (void)a.Capacity(); break;
    case 22: (void)a.Content(); break;
    case 23: kvl::QzByteArray::BytesToShortInt(std::make_shared<kvl::ByteArray>(in.Byte() % 4, in.Byte())); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  kvl::QzByteArray a(1 + in.Byte() % 64);
  while (!in.empty()) {
    try {
      Step(a, in);
    } catch (const std::exception&) {
    }
  }
  return 0;
}
