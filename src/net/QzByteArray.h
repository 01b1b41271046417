#pragma once
// Fixed-capacity message buffer with a read cursor (mStart) and a write cursor
// (mEnd).  Numbers are little-endian; text is UTF-8, zero-terminated or in
// fixed-width fields.  Every access is checked against the array: a read or
// write that would leave it throws std::out_of_range and changes nothing.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvl {

// A script-visible byte array; nullptr stands for nil.
using ByteArray = std::vector<std::uint8_t>;
using ByteArrayPtr = std::shared_ptr<ByteArray>;

class QzByteArray {
 public:
  static constexpr int InstanceCapacity = 5120;
  static constexpr int MaxUtfUnits = 900;

  explicit QzByteArray(int length);
  static std::shared_ptr<QzByteArray> New(int length);
  // The shared buffer, emptied on every call.
  static std::shared_ptr<QzByteArray> GetInstance();

  void JoinShort(std::int16_t value);
  void WriteUTF(std::string_view str);
  void WriteUTF(std::string_view str, int length);
  void WriteInt(std::int32_t value);
  void WriteDouble(double value);
  void WriteShort(std::int16_t value);
  void WriteByte(std::uint8_t value);
  void WriteBytes(const ByteArrayPtr& bytes);
  std::string ReadUTF();
  std::string ReadUTF(int l);
  std::int32_t ReadInt();
  double ReadDouble();
  std::int16_t ReadShort();
  int ReadByte();
  bool ReadBool();
  ByteArrayPtr Readbytes(int l);
  static int BytesToShortInt(const ByteArrayPtr& bytes);
  void Clear();
  void AddLength(int length);

  // mEnd - mStart in wrapping 32-bit arithmetic: scripts may set the cursors anywhere.
  int length() const { return static_cast<int>(static_cast<std::uint32_t>(mEnd) - static_cast<std::uint32_t>(mStart)); }
  int offset() const { return mStart; }

  // Native helpers (not script members).
  int Capacity() const;
  void Append(std::span<const std::uint8_t> data);
  std::span<const std::uint8_t> Content() const;  // [mStart, mEnd), checked
  // Pointer to `count` bytes at `pos`; throws when any of them lies outside the array.
  std::uint8_t* At(std::int64_t pos, std::int64_t count, const char* op);

  int mIndex = 0;
  bool pass = false;
  ByteArrayPtr mByte;
  int mStart = 0;
  int mEnd = 0;

 private:
  std::uint8_t* WriteSpot(int count, const char* op) { return At(mEnd, count, op); }
  const std::uint8_t* ReadSpot(int count, const char* op) { return At(mStart, count, op); }
  void CommitWrite(int count);
  void CommitRead(int count);

  static std::shared_ptr<QzByteArray> mInstance;
};

}  // namespace kvl
