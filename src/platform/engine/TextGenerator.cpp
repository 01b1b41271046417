/*
 * Lays out text with fixed widths. Populate takes the line starts from LineStarts, which walks the
 * text once, adding up widths from Advance and skipping tags measured by TagLength; it then drops
 * lines that do not fit the height and records the rest. The UTF-8 overload converts first, so
 * positions count UTF-16 units there too.
 */
#include "platform/engine/TextGenerator.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/base/Utf16.h"

namespace kvl::engine {

namespace {

// Keeps float rounding in the summed widths or the height from rejecting a line that fits exactly.
constexpr float kSlack = 1e-4f;

float Advance(UChar32 c, float fontSize) {
  const int8_t type = u_charType(c);
  // LineStarts breaks only at characters with a positive advance, so a combining mark is never
  // what starts a wrapped line.
  if (type == U_CONTROL_CHAR || type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_FORMAT_CHAR)
    return 0;
  const int width = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
  return width == U_EA_WIDE || width == U_EA_FULLWIDTH ? fontSize : fontSize / 2;
}

// Length of the rich-text tag at i, or 0.
size_t TagLength(std::u16string_view text, size_t i) {
  static constexpr std::array<std::u16string_view, 8> kTags = {u"<b>",     u"</b>",     u"<i>",      u"</i>",
                                                               u"<size=",  u"</size>",  u"<color=",  u"</color>"};
  const std::u16string_view at = text.substr(i);
  for (const auto tag : kTags) {
    if (!at.starts_with(tag)) continue;
    // Tags with a value run to the next closing bracket, so a size tag with the value 20 is 9
    // units long. Without that bracket the result is 0 and the text is laid out as ordinary
    // characters.
    if (tag.back() == u'>') return tag.size();
    const size_t gt = at.find(u'>', tag.size());
    return gt == std::u16string_view::npos ? 0 : gt + 1;
  }
  return 0;
}

// The start of every line of `text`, before truncation.
std::vector<int> LineStarts(std::u16string_view text, const TextGenerationSettings& s) {
  const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
  const float width = s.generationExtents.x;
  const auto fontSize = static_cast<float>(s.fontSize);
  std::vector<int> starts{0};
  size_t lineStart = 0;
  size_t breakAt = 0;  // after the line's last space; 0 for none
  float x = 0, xAtBreak = 0;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == u'\n') {
      lineStart = i + 1;
      starts.push_back(static_cast<int>(lineStart));
      x = 0;
      breakAt = 0;
      ++i;
      continue;
    }
    if (const size_t tag = s.richText ? TagLength(text, i) : 0) {
      i += tag;
      continue;
    }
    const size_t at = i;
    UChar32 c;
    // Moves i past the whole code point, one or two units, while at keeps its start; breaks
    // therefore never split a surrogate pair.
    U16_NEXT(text.data(), i, text.size(), c);
    const float a = Advance(c, fontSize);
    if (wrap && c != u' ' && a > 0 && x + a > width + kSlack && at > lineStart) {
      const bool atSpace = breakAt > lineStart;
      lineStart = atSpace ? breakAt : at;
      // The characters after the last space move to the new line with their width. At font size 10
      // and width 30, "ab cdef" overflows at f with x = 30 and xAtBreak = 15, so the new line
      // starts at c with x = 15.
      x = atSpace ? x - xAtBreak : 0;
      breakAt = 0;
      starts.push_back(static_cast<int>(lineStart));
    }
    x += a;
    if (c == u' ') {
      breakAt = i;
      xAtBreak = x;
    }
  }
  return starts;
}

}  // namespace

TextGenerator::TextGenerator(int initialCapacity) : capacity_(std::max(initialCapacity, 0)) {
  lines_.reserve(16);
}

void TextGenerator::Populate(std::u16string_view text, const TextGenerationSettings& settings) {
  characterCount_ = static_cast<int>(text.size());
  // Capacity only grows; a shorter text later leaves it unchanged.
  capacity_ = std::max(capacity_, characterCount_);
  const float height = static_cast<float>(settings.fontSize) * settings.lineSpacing;
  std::vector<int> starts = LineStarts(text, settings);
  if (settings.verticalOverflow == VerticalWrapMode::Truncate) {
    const float fit = height > 0 ? std::floor((settings.generationExtents.y + kSlack) / height) : INFINITY;
    if (!(fit >= static_cast<float>(starts.size()))) starts.resize(static_cast<size_t>(std::max(fit, 0.0f)));
  }
  lines_.clear();
  for (size_t k = 0; k < starts.size(); ++k)
    lines_.push_back({starts[k], height, -height * static_cast<float>(k)});
}

void TextGenerator::Populate(std::string_view utf8, const TextGenerationSettings& settings) {
  Populate(base::ToUtf16(utf8), settings);
}

}  // namespace kvl::engine
