/*
 * Converts between UTF-8, UTF-16LE and Base64, and repairs ill-formed UTF-8. The decoding loops
 * let an ICU macro move the index past one sequence at a time and put U+FFFD in place of what it
 * cannot decode. Bad text is therefore repaired, while bad Base64 raises an exception.
 */
#include "core/GameUtilCodec.h"

#include <nettle/base64.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "core/GameUtil.h"

namespace kvl::codec {

namespace {

constexpr UChar32 kReplacement = 0xFFFD;

// The macro does not check c, so it must be a valid code point; callers pass decoded ones or
// U+FFFD.
void AppendUtf8(std::string& out, UChar32 c) {
  uint8_t buf[U8_MAX_LENGTH];
  std::size_t n = 0;
  U8_APPEND_UNSAFE(buf, n, c);
  out.append(reinterpret_cast<const char*>(buf), n);
}

void AppendUtf16Le(std::vector<uint8_t>& out, UChar32 c) {
  char16_t units[2];
  std::size_t n = 0;
  // Code points above U+FFFF become a surrogate pair: U+1F600 gives D83D DE00, stored as 3D D8 00
  // DE.
  U16_APPEND_UNSAFE(units, n, c);
  for (std::size_t k = 0; k < n; ++k) {
    out.push_back(static_cast<uint8_t>(units[k] & 0xFF));
    out.push_back(static_cast<uint8_t>(units[k] >> 8));
  }
}

const uint8_t* Bytes(std::string_view s) { return reinterpret_cast<const uint8_t*>(s.data()); }

}  // namespace

std::size_t FirstInvalidUtf8(std::string_view bytes) {
  const uint8_t* s = Bytes(bytes);
  std::size_t i = 0, n = bytes.size();
  while (i < n) {
    std::size_t start = i;
    UChar32 c;
    U8_NEXT(s, i, n, c);
    if (c < 0) return start;
  }
  return std::string_view::npos;
}

std::string ValidUtf8(std::string_view bytes) {
  std::size_t bad = FirstInvalidUtf8(bytes);
  if (bad == std::string_view::npos) return std::string(bytes);
  // The well-formed start is copied as it stands and decoding resumes at the bad offset: bytes 61
  // FF 62 become 61 EF BF BD 62.
  std::string out(bytes.substr(0, bad));
  out.reserve(bytes.size() + 16);
  const uint8_t* s = Bytes(bytes);
  std::size_t i = bad, n = bytes.size();
  while (i < n) {
    std::size_t start = i;
    UChar32 c;
    U8_NEXT(s, i, n, c);
    if (c < 0)
      AppendUtf8(out, kReplacement);
    else
      out.append(bytes.substr(start, i - start));
  }
  return out;
}

std::vector<uint8_t> Utf8ToUtf16Le(std::string_view text) {
  std::vector<uint8_t> out;
  // Two output bytes per input byte is the upper bound, reached by ASCII, so the vector never has
  // to grow.
  out.reserve(text.size() * 2);
  const uint8_t* s = Bytes(text);
  std::size_t i = 0, n = text.size();
  while (i < n) {
    UChar32 c;
    U8_NEXT(s, i, n, c);
    AppendUtf16Le(out, c < 0 ? kReplacement : c);
  }
  return out;
}

std::string Utf16LeToUtf8(std::span<const uint8_t> bytes) {
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t k = 0; k < units.size(); ++k)
    units[k] = static_cast<char16_t>(bytes[2 * k] | (bytes[2 * k + 1] << 8));
  std::string out;
  out.reserve(units.size() * 3 / 2);
  std::size_t i = 0, n = units.size();
  while (i < n) {
    UChar32 c;
    U16_NEXT_OR_FFFD(units.data(), i, n, c);
    AppendUtf8(out, c);
  }
  // The halved length above leaves out an odd last byte: 5 bytes give two units and then one
  // U+FFFD.
  if (bytes.size() % 2) AppendUtf8(out, kReplacement);
  return out;
}

std::string Base64Encode(std::span<const uint8_t> bytes) {
  std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
  base64_encode_raw(out.data(), bytes.size(), bytes.data());
  return out;
}

std::vector<uint8_t> Base64Decode(std::string_view text) {
  std::vector<uint8_t> out(BASE64_DECODE_LENGTH(text.size()));
  base64_decode_ctx ctx;
  base64_decode_init(&ctx);
  std::size_t n = out.size();
  // The final call rejects text that stops inside a group: "QUI=" decodes to two bytes, while
  // "QUI" throws.
  if (!base64_decode_update(&ctx, &n, out.data(), text.size(), text.data()) || !base64_decode_final(&ctx))
    throw FormatError("the input is not valid Base64 text");
  out.resize(n);
  return out;
}

}  // namespace kvl::codec
