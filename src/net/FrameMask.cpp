/*
 * Loads the mask table from its setting or the built-in text and computes a message's mask from
 * table, key and counter. LoadTable feeds the text to ParseTable, which accepts exactly TableSize
 * words and throws on anything else. Mask then works on whatever table the caller holds, so it
 * checks the size again.
 */
#include "net/FrameMask.h"

#include <charconv>
#include <stdexcept>

#include "platform/base/Settings.h"

namespace kvl {

namespace {

// Goes through the same parser as a configured value, so an edit here must keep the word count and
// hex format, or LoadTable throws when the setting is absent.
constexpr std::string_view kDefault =
    "AC74,CD91,1CB4,DC70,4892,4B00,F4E0,AA85,3DC9,8ECD,A4EF,88E3,40F5,84D3,5D1A,4F24,"
    "EE6D,B0F9,2FCA,DA40,DEE0,CEA5,B8D1,05DC,3BBE,E966,C4D5,AA28,B41A,85F2,D9A6,D2BE,"
    "888C,E968,F106,BF8E,4B79,A961,0FD0,EDA0,1A78,462E,0FDC,50C1,1211,AF80,6790,7767,"
    "11E9,2786,F56D,10AE,F314,9244,D6B5,2057,BCD8,AE6B,8CEF,B67B,F938,14FA,B60E,0D6D";

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

[[noreturn]] void Malformed(const std::string& why) {
  throw std::invalid_argument("frame mask table: " + why + " (expected " + std::to_string(FrameMask::TableSize) +
                              " comma-separated hex words)");
}

// Accepts surrounding blanks and an optional 0x: " 0x1F " yields 31. A bare "0x" keeps its prefix
// and fails, since parsing stops at the x.
std::uint16_t ParseWord(std::string_view tok) {
  tok = Trim(tok);
  if (tok.size() > 2 && tok[0] == '0' && (tok[1] == 'x' || tok[1] == 'X')) tok.remove_prefix(2);
  unsigned v = 0;
  auto [end, ec] = std::from_chars(tok.data(), tok.data() + tok.size(), v, 16);
  // Comparing `end` rejects trailing characters as in "12G4", and the range test rejects
  // five-digit values such as "10000", which would otherwise be cut to 16 bits.
  if (tok.empty() || ec != std::errc() || end != tok.data() + tok.size() || v > 0xFFFF)
    Malformed("bad word '" + std::string(tok) + "'");
  return static_cast<std::uint16_t>(v);
}

}  // namespace

std::string_view FrameMask::DefaultText() { return kDefault; }

std::vector<std::uint16_t> FrameMask::ParseTable(std::string_view text) {
  std::vector<std::uint16_t> table;
  table.reserve(TableSize);
  while (true) {
    auto comma = text.find(',');
    // Tested before the next word is parsed, so a trailing comma after 64 words is reported as too
    // many words; after fewer words it is a bad empty word.
    if (table.size() == TableSize) Malformed("more than " + std::to_string(TableSize) + " words");
    table.push_back(ParseWord(text.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (table.size() != TableSize) Malformed("only " + std::to_string(table.size()) + " words");
  return table;
}

std::vector<std::uint16_t> FrameMask::LoadTable() {
  try {
    return ParseTable(base::SettingText(SettingName, kDefault));
  } catch (const std::invalid_argument& e) {
    // Rethrown with the setting's name in front, so the message tells which setting to correct.
    throw std::invalid_argument("setting KVL_" + std::string(SettingName) + ": " + e.what());
  }
}

std::uint16_t FrameMask::Mask(const std::vector<std::uint16_t>& table, std::uint16_t key, int n) {
  if (table.size() < TableSize)
    throw std::length_error("frame mask table must hold " + std::to_string(TableSize) + " entries, has " +
                            std::to_string(table.size()));
  // The bit mask works as a modulo because TableSize is a power of two: n = 64 selects entry 0 and
  // n = -1 entry 63. With entry 0xAC74 and key 0x00FF the result is 0xAC8B.
  return static_cast<std::uint16_t>(table[static_cast<unsigned>(n) & (TableSize - 1)] ^ key);
}

}  // namespace kvl
