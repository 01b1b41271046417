#pragma once
// Table-driven CRC-16/XMODEM (polynomial 0x1021, MSB first, start 0, no final XOR).
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "net/QzByteArray.h"

namespace kvl {

class CRC16 {
 public:
  static constexpr int TableSize = 256;

  CRC16();
  static std::shared_ptr<CRC16> New() { return std::make_shared<CRC16>(); }

  void Reset() { crc = 0; }
  void Crc(std::uint16_t ucrc, const ByteArrayPtr& buf);
  void Crc(std::uint8_t bval);
  void Crc(const ByteArrayPtr& buffer);
  void Crc(const ByteArrayPtr& buf, int off, int len);
  // Checksum of the content [mStart, mEnd) with the shared calculator; cursors stay.
  static int LuaCrc(const std::shared_ptr<QzByteArray>& byteArray);
  static void LuaReset(void* luaState);

  std::uint16_t Value() const { return crc; }
  void Value(std::uint16_t value) { crc = value; }

  // Native helper: one step per byte of `data`.
  void Crc(std::span<const std::uint8_t> data);

  static std::shared_ptr<CRC16> mCRC16;
  // Scripts may replace or edit the table; it must keep 256 entries.
  std::shared_ptr<std::vector<std::uint16_t>> uppercrctab;
  std::uint16_t crc = 0;

 private:
  const std::uint16_t* Table() const;
};

}  // namespace kvl
