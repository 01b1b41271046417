#pragma once
// Encoding helpers shared by the GameUtil codec files.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvl::codec {

// Offset of the first ill-formed UTF-8 sequence, or npos when the text is well formed.
std::size_t FirstInvalidUtf8(std::string_view bytes);
// The text with every ill-formed sequence (maximal subpart) replaced by U+FFFD.
std::string ValidUtf8(std::string_view bytes);

// UTF-8 (ill-formed input as U+FFFD) to UTF-16LE bytes, and back (unpaired
// surrogates and an odd last byte as U+FFFD).
std::vector<uint8_t> Utf8ToUtf16Le(std::string_view text);
std::string Utf16LeToUtf8(std::span<const uint8_t> bytes);

// Base64, standard alphabet with "=" padding, no line breaks.  Decoding skips
// white space and raises FormatError for anything else that is not Base64.
std::string Base64Encode(std::span<const uint8_t> bytes);
std::vector<uint8_t> Base64Decode(std::string_view text);

}  // namespace kvl::codec
