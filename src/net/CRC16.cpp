/*
 * Computes a running 16-bit checksum, one table lookup per byte. The Crc overloads check their
 * arguments and end in the same Step, all updating the object's crc, so data may be fed in pieces.
 * LuaCrc does a complete run on one shared calculator that is created on first use.
 */
#include "net/CRC16.h"

#include <array>
#include <stdexcept>
#include <string>

namespace kvl {

std::shared_ptr<CRC16> CRC16::mCRC16;

namespace {

// Entry i is the remainder of byte i after eight shifts. For i = 1, v starts at 0x0100, reaches
// 0x8000 after seven shifts, and the eighth applies the polynomial, giving 0x1021. Bits above 15
// pile up in v but are never tested, and the final cast drops them.
constexpr std::array<std::uint16_t, CRC16::TableSize> MakeTable() {
  std::array<std::uint16_t, CRC16::TableSize> t{};
  for (unsigned i = 0; i < t.size(); ++i) {
    unsigned v = i << 8;
    for (int r = 0; r < 8; ++r) v = (v & 0x8000) ? (v << 1) ^ 0x1021 : v << 1;
    t[i] = static_cast<std::uint16_t>(v);
  }
  return t;
}

constexpr auto kTable = MakeTable();

// From crc 0, byte 0x01 gives table[1] = 0x1021. A following 0x00 looks up index 0x10 (0x1231) and
// XORs it with 0x2100, giving 0x3331.
inline std::uint16_t Step(const std::uint16_t* table, std::uint16_t crc, std::uint8_t b) {
  return static_cast<std::uint16_t>(table[(b ^ (crc >> 8)) & 0xFF] ^ ((crc << 8) & 0xFFFF));
}

const ByteArray& Require(const ByteArrayPtr& p, const char* name) {
  if (!p) throw std::invalid_argument(std::string("CRC16.Crc: argument '") + name + "' is nil");
  return *p;
}

}  // namespace

// Each calculator starts with its own copy of the table, so editing one in place does not change
// kTable or other calculators.
CRC16::CRC16() : uppercrctab(std::make_shared<std::vector<std::uint16_t>>(kTable.begin(), kTable.end())) {}

// Checked on each use because the public table can be swapped or shrunk at any time. Step masks
// its index to 0..255, so 256 entries are enough.
const std::uint16_t* CRC16::Table() const {
  if (!uppercrctab || uppercrctab->size() < TableSize)
    throw std::length_error("CRC16: uppercrctab must hold " + std::to_string(TableSize) + " entries");
  return uppercrctab->data();
}

// Continues from the current crc and does not reset it: feeding "ab" and then "c" equals feeding
// "abc".
void CRC16::Crc(std::span<const std::uint8_t> data) {
  const std::uint16_t* t = Table();
  std::uint16_t c = crc;
  for (std::uint8_t b : data) c = Step(t, c, b);
  crc = c;
}

void CRC16::Crc(std::uint8_t bval) { crc = Step(Table(), crc, bval); }

void CRC16::Crc(const ByteArrayPtr& buffer) { Crc(std::span<const std::uint8_t>(Require(buffer, "buffer"))); }

void CRC16::Crc(std::uint16_t ucrc, const ByteArrayPtr& buf) {
  const ByteArray& b = Require(buf, "buf");
  Table();  // fail before touching crc
  crc = ucrc;
  Crc(std::span<const std::uint8_t>(b));
}

void CRC16::Crc(const ByteArrayPtr& buf, int off, int len) {
  const ByteArray& b = Require(buf, "buf");
  // Added in 64 bits, because off 2147483647 plus len 1 would overflow an int. An empty range at
  // the very end (off == size, len 0) is allowed.
  if (off < 0 || len < 0 || std::int64_t{off} + len > static_cast<std::int64_t>(b.size()))
    throw std::out_of_range("CRC16.Crc: range " + std::to_string(off) + "+" + std::to_string(len) +
                            " lies outside the array of " + std::to_string(b.size()) + " bytes");
  Crc(std::span<const std::uint8_t>(b).subspan(static_cast<std::size_t>(off), static_cast<std::size_t>(len)));
}

int CRC16::LuaCrc(const std::shared_ptr<QzByteArray>& byteArray) {
  if (!byteArray) throw std::invalid_argument("CRC16.LuaCrc: byteArray is nil");
  auto content = byteArray->Content();
  if (!mCRC16) mCRC16 = New();
  // Starts afresh on each call, discarding whatever the shared calculator held. The result stays
  // in its crc until the next run or LuaReset.
  mCRC16->crc = 0;
  mCRC16->Crc(content);
  return mCRC16->crc;
}

void CRC16::LuaReset(void*) {
  if (mCRC16) mCRC16->crc = 0;
}

}  // namespace kvl
