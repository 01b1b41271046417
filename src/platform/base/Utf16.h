#pragma once
// UTF-8 <-> UTF-16 conversion.  Ill-formed input (bad UTF-8 bytes, lone surrogates)
// becomes U+FFFD; nothing else changes, embedded NULs included.
#include <string>
#include <string_view>

namespace kvl::base {

std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);

}  // namespace kvl::base
