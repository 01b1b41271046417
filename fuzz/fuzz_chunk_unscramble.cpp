// The content-chunk scrambler with arbitrary keys and bytes: unscrambling undoes
// scrambling exactly, a refused key leaves the bytes as they were, and the bundle
// prefix length stays within its modulus for any file name.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "core/EncryptUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const int key = static_cast<int>(static_cast<std::uint32_t>(data[0]) | data[1] << 8 | data[2] << 16 |
                                   static_cast<std::uint32_t>(data[3]) << 24);
  const std::vector<std::uint8_t> original(data + 4, data + size);
  std::vector<std::uint8_t> bytes = original;
  try {
    kvl::EncryptUtil::Encrypt(bytes, key);
  } catch (const std::overflow_error&) {
    if (bytes != original) std::abort();
    return 0;
  }
  kvl::EncryptUtil::Decrypt(bytes, key);
  if (bytes != original) std::abort();

  const std::string_view name(reinterpret_cast<const char*>(data + 4), size - 4);
  const int modulus = kvl::EncryptUtil::BundleModulus();
  const int n = kvl::EncryptUtil::BundlePrefixLength(name, modulus);
  if (n < 0 || n >= modulus) std::abort();
  return 0;
}
