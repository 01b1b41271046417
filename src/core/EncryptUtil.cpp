/*
 * Scrambles and restores content bytes in two ways: a reversible byte shift done in place, and a
 * filler prefix put before a bundle. Both shift directions run through one helper, so they derive
 * the same amount from a key. The prefix length depends on the file name's MD5 and the modulus
 * passed in, so writer and reader must pass equal values.
 */
#include "core/EncryptUtil.h"

#include <stdexcept>
#include <string>

#include "core/GameUtil.h"
#include "platform/base/Settings.h"

namespace kvl {

namespace {

// Both bounds are inclusive. A throw leaves the calling accessor's static unset, so its next call
// reads the setting again.
int CheckedSetting(std::string_view name, int fallback, int lo, int hi) {
  int v = base::SettingInt(name, fallback);
  if (v < lo || v > hi)
    throw std::invalid_argument("setting KVL_" + std::string(name) + " must lie between " + std::to_string(lo) +
                                " and " + std::to_string(hi));
  return v;
}

// The shift amount of a key as a byte; a negative amount cannot be one.
uint8_t ShiftOf(int passworld) {
  // The remainder takes the key's sign: with modulus 251, 20180423 gives 23 and -1 gives -1, which
  // is refused, while -251 gives 0 and passes.
  int s = passworld % EncryptUtil::ScriptShiftModulus();
  if (s < 0)
    throw std::overflow_error("EncryptUtil: key " + std::to_string(passworld) + " gives the negative shift " +
                              std::to_string(s));
  return static_cast<uint8_t>(s);
}

void Shift(std::span<uint8_t> bytes, int passworld, bool up) {
  // Empty input returns before the key is checked, so even a refused key raises nothing here.
  if (bytes.empty()) return;
  uint8_t s = ShiftOf(passworld);
  // For example, 23 becomes 233, and adding 233 modulo 256 takes 23 away.
  if (!up) s = static_cast<uint8_t>(-s);  // subtracting s mod 256
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(b + s);
}

// The text after the last directory separator (either slash, so Windows build paths work).
std::string_view FileName(std::string_view path) {
  auto cut = path.find_last_of("/\\");
  return cut == path.npos ? path : path.substr(cut + 1);
}

}  // namespace

int EncryptUtil::ScriptShiftModulus() {
  static const int v = CheckedSetting("SCRIPT_SHIFT_MODULUS", 251, 1, 256);
  return v;
}

int EncryptUtil::FillerModulus() {
  static const int v = CheckedSetting("FILLER_MODULUS", 253, 1, 256);
  return v;
}

int EncryptUtil::ScriptKey() {
  static const int v = [] {
    int key = base::SettingInt("SCRIPT_KEY", 20180423);
    if (key % ScriptShiftModulus() < 0)
      throw std::invalid_argument("setting KVL_SCRIPT_KEY gives a negative shift amount");
    return key;
  }();
  return v;
}

int EncryptUtil::BundleModulus() {
  static const int v = CheckedSetting("BUNDLE_MODULUS", 97, 1, INT32_MAX);
  return v;
}

void EncryptUtil::Encrypt(std::span<uint8_t> sourt, int passworld) { Shift(sourt, passworld, true); }
void EncryptUtil::Decrypt(std::span<uint8_t> sourt, int passworld) { Shift(sourt, passworld, false); }

int EncryptUtil::BundlePrefixLength(std::string_view path, int passworld) {
  return GameUtil::MD5ToInt(GameUtil::MD5(FileName(path)), passworld);
}

std::vector<uint8_t> EncryptUtil::EncryptAB(std::string_view path, std::span<const uint8_t> sourt, int passworld) {
  std::string h = GameUtil::MD5(FileName(path));
  // Must match BundlePrefixLength, or the reader's offset misses the bundle's start.
  int n = GameUtil::MD5ToInt(h, passworld);
  int f = FillerModulus();
  std::vector<uint8_t> out(static_cast<std::size_t>(n) + sourt.size());
  // The product is taken before the remainder, so the first filler byte is 0; a modulus of at most
  // 256 keeps remainders within a byte.
  for (int i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(i * static_cast<uint8_t>(h[i % h.size()]) % f);
  std::copy(sourt.begin(), sourt.end(), out.begin() + n);
  return out;
}

}  // namespace kvl
