#pragma once
// The 16-bit XOR mask of a message: mask(n) = table[n mod 64] XOR key.  The
// table is the setting FRAME_MASK (64 comma-separated hex words) or its
// compiled-in default; client and game server read the same setting.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvl {

struct FrameMask {
  static constexpr int TableSize = 64;
  static constexpr std::string_view SettingName = "FRAME_MASK";

  // The setting's table; throws std::invalid_argument when the setting is malformed.
  static std::vector<std::uint16_t> LoadTable();
  static std::vector<std::uint16_t> ParseTable(std::string_view text);
  static std::string_view DefaultText();

  // A negative n counts from the table's end (n & 63), so a counter a script
  // set below zero still selects an entry.
  static std::uint16_t Mask(const std::vector<std::uint16_t>& table, std::uint16_t key, int n);

  static std::uint16_t ReadWord(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
  }
  static void WriteWord(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
  }
  // Masking and unmasking are the same XOR on the little-endian word.
  static void XorWord(std::uint8_t* at, std::uint16_t mask) {
    WriteWord(at, static_cast<std::uint16_t>(ReadWord(at) ^ mask));
  }
};

}  // namespace kvl
