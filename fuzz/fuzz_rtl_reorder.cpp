// Feeds the right-to-left reorder arbitrary text and tag soup.
//
// Input: one mode byte, then
//   mode % 3 == 0  raw: 2 bytes n, n line lengths (one byte each), then UTF-8 text.
//                  Shaped and reordered; only limit errors may escape.
//   mode % 3 == 1  tokens: each byte picks a token (Arabic and Latin letters, digits,
//                  spaces, punctuation, line feeds, NUL, start and end tags of the tag
//                  table); shaped, then reordered with lines cut at line feeds (no line
//                  left that is a bare line feed).
//   mode % 3 == 2  tokens as above without line feeds; some bytes end a line instead,
//                  and the text is reordered with those lengths, rtl on and off.
// Token texts never hold a bare "<" or ">", so every tag in them is a whole token, and
// each output line must leave no tag open; when the input nests its tags properly,
// every output line must close them innermost first.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Utf16.h"
#include "platform/engine/Debug.h"
#include "ui/ArabicTextTool.h"

namespace {

using kvl::ArabicTextTool;

constexpr std::u16string_view kTokens[] = {
    u"\u0633", u"\u0644", u"\u0627", u"\u0645", u"\u0639", u"\u064A", u"\u0643", u"\u0647", u"\u064E", u"\uFEFC",
    u"a",      u"Z",      u"0",      u"7",      u" ",      u"  ",     u".",      u"!",      u"(",      u")",
    u"[",      u"]",      u"{",      u"}",      u"\"",     u"'",      u":",      u"\t",     u"\n",     u"\0",
    u"<b>",    u"</b>",   u"<i>",    u"</i>",   u"<size=12>", u"</size>", u"<color=#f00>", u"</color>",
    u"<size=>", u"<color=\u0633>",
};
constexpr size_t kTokenCount = sizeof(kTokens) / sizeof(kTokens[0]);
constexpr uint8_t kLineEnd = 0xFF;  // mode 2: ends a line
// The longest text the interface lays out.  Tags left open are closed and reopened
// around every sentence of every later line, so tag soup grows fast beyond it.
constexpr size_t kMaxText = 3000;

// Scans text as FindNextTag does: true when no tag is left open at the end (strict:
// and no end tag closes anything but the innermost open tag).
bool Balanced(std::u16string_view line, bool strict) {
  std::vector<std::string> open;
  kvl::TagSt tag;
  kvl::TagType type;
  for (int pos = 0; ArabicTextTool::FindNextTag(line, pos, tag, type); pos = tag.pos + tag.len) {
    if (type == kvl::TagType::TAG_TYPE_START) {
      open.push_back(tag.end);
    } else if (!open.empty() && open.back() == tag.end) {
      open.pop_back();
    } else if (strict) {
      return false;
    }
  }
  return open.empty();
}

void CheckLines(std::u16string_view out, bool strict) {
  size_t from = 0;
  while (true) {
    const size_t lf = out.find(u'\n', from);
    if (!Balanced(out.substr(from, lf == std::u16string_view::npos ? lf : lf - from), strict)) abort();
    if (lf == std::u16string_view::npos) return;
    from = lf + 1;
  }
}

// A line that is only a line feed keeps it, inside the tags carried over to it; such
// lines are left to the unit tests, so that the output lines split at line feeds.
std::u16string WithoutBareLineFeeds(std::u16string text) {
  for (size_t i = 0; i < text.size();) {
    if (text[i] == u'\n' && (i == 0 || text[i - 1] == u'\n'))
      text.erase(i, 1);
    else
      ++i;
  }
  return text;
}

void Raw(const uint8_t* data, size_t size) {
  if (size < 2) return;
  const size_t n = std::min<size_t>((data[0] | data[1] << 8) % 64, size - 2);
  std::vector<int> lengths(data + 2, data + 2 + n);
  const std::string_view text(reinterpret_cast<const char*>(data + 2 + n), std::min(size - 2 - n, kMaxText));
  try {
    const std::u16string shaped = ArabicTextTool::Convert(kvl::base::ToUtf16(text));
    ArabicTextTool::Reverse(shaped, lengths, true);
    ArabicTextTool::ReverseOnly(text);
  } catch (const std::length_error&) {
  }
}

void Tokens(const uint8_t* data, size_t size, bool cutAtLineFeeds) {
  std::u16string text;
  std::vector<int> lengths;
  size_t lineStart = 0;
  for (size_t i = 0; i < size && text.size() < kMaxText; ++i) {
    if (!cutAtLineFeeds && data[i] == kLineEnd) {
      lengths.push_back(static_cast<int>(text.size() - lineStart));
      lineStart = text.size();
      continue;
    }
    std::u16string_view token = kTokens[data[i] % kTokenCount];
    if (!cutAtLineFeeds && token == u"\n") token = u" ";
    text += token;
  }
  lengths.push_back(static_cast<int>(text.size() - lineStart));
  const bool nested = Balanced(text, true);
  try {
    if (cutAtLineFeeds) {
      const std::string out = ArabicTextTool::ReverseOnly(kvl::base::ToUtf8(WithoutBareLineFeeds(ArabicTextTool::Convert(text))));
      CheckLines(kvl::base::ToUtf16(out), nested);
    } else {
      for (const bool rtl : {true, false}) CheckLines(ArabicTextTool::Reverse(text, lengths, rtl), nested);
    }
  } catch (const std::length_error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (kvl::engine::Debug::set_muted(true), true);
  (void)quiet;
  if (size == 0) return 0;
  switch (data[0] % 3) {
    case 0: Raw(data + 1, size - 1); break;
    case 1: Tokens(data + 1, size - 1, true); break;
    default: Tokens(data + 1, size - 1, false); break;
  }
  return 0;
}
