#pragma once
// The two content scramblers, writer and reader side by side so that the content
// build and the host share one definition:
// - the script byte shift: every byte of a stored chunk moved up by key mod M;
// - the bundle prefix: N filler bytes before a bundle, N = MD5ToInt(MD5(file name), m).
// The moduli and the script key are settings (see the accessors) shared by both sides.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace kvl {

class EncryptUtil {
 public:
  EncryptUtil() = default;

  // Shift every byte by passworld mod ScriptShiftModulus() (truncating), in place.  A key
  // with a negative shift raises std::overflow_error and leaves a non-empty array as it was.
  static void Encrypt(std::span<uint8_t> sourt, int passworld);
  static void Decrypt(std::span<uint8_t> sourt, int passworld);

  // The stored form of a bundle: filler, then sourt unchanged.  passworld is the bundle modulus.
  static std::vector<uint8_t> EncryptAB(std::string_view path, std::span<const uint8_t> sourt, int passworld);
  // The filler length N for a bundle path (only the file name counts); the reader's offset.
  static int BundlePrefixLength(std::string_view path, int passworld);

  // Settings SCRIPT_SHIFT_MODULUS, FILLER_MODULUS (each 1..256), SCRIPT_KEY (shift not
  // negative) and BUNDLE_MODULUS (positive), read once per process.
  static int ScriptShiftModulus();
  static int FillerModulus();
  static int ScriptKey();
  static int BundleModulus();
};

}  // namespace kvl
