// The decoders that read text or bytes from outside: Base64 with raw DEFLATE
// (Decompress), bzip2 (DecompressBytes), the string cipher (DecryptString) and
// the URL-safe text decoder (Decode).  Each returns a result or raises a standard
// exception; what the matching encoder wrote decodes back to the original
// (text as well-formed UTF-8).
//
// Input: 1 byte selecting the decoder, then its input.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <span>
#include <string>
#include <vector>

#include "core/GameUtil.h"
#include "core/GameUtilCodec.h"

using kvl::GameUtil;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  try {
    switch (data[0] % 5) {
      case 0: GameUtil::Decompress(text); break;
      case 1: GameUtil::DecompressBytes(bytes); break;
      case 2: GameUtil::DecryptString(text); break;
      case 3: GameUtil::Decode(text); break;
      case 4:  // round trips of whatever the input is
        // Text comes back as well-formed UTF-8 (malformed sequences replaced).
        if (!text.empty() && GameUtil::Decompress(GameUtil::Compress(text)) != kvl::codec::ValidUtf8(text)) std::abort();
        if (!bytes.empty()) {
          const std::vector<std::uint8_t> packed = GameUtil::CompressBytes(bytes);
          const std::vector<std::uint8_t> back = GameUtil::DecompressBytes(packed);
          if (!std::equal(back.begin(), back.end(), bytes.begin(), bytes.end())) std::abort();
        }
        break;
    }
  } catch (const std::exception&) {
  }
  return 0;
}
