#include "platform/base/Utf16.h"

#include <unicode/ustring.h>

#include <limits>
#include <stdexcept>

namespace kvl::base {

namespace {

constexpr UChar32 kReplacement = 0xFFFD;

void CheckSize(size_t units) {
  if (units > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 3)) throw std::length_error("text too long to convert");
}

void Check(UErrorCode status, const char* what) {
  if (U_FAILURE(status)) throw std::runtime_error(std::string(what) + ": " + u_errorName(status));
}

}  // namespace

std::u16string ToUtf16(std::string_view utf8) {
  if (utf8.empty()) return {};
  CheckSize(utf8.size());
  // A UTF-8 sequence never yields more UTF-16 units than it has bytes.
  std::u16string out(utf8.size(), u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, utf8.data(),
                       static_cast<int32_t>(utf8.size()), kReplacement, nullptr, &status);
  Check(status, "UTF-8 to UTF-16");
  out.resize(static_cast<size_t>(length));
  return out;
}

std::string ToUtf8(std::u16string_view utf16) {
  if (utf16.empty()) return {};
  CheckSize(utf16.size());
  // At most three bytes per unit (a surrogate pair takes four bytes for two units).
  std::string out(utf16.size() * 3, '\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, utf16.data(),
                     static_cast<int32_t>(utf16.size()), kReplacement, nullptr, &status);
  Check(status, "UTF-16 to UTF-8");
  out.resize(static_cast<size_t>(length));
  return out;
}

}  // namespace kvl::base
