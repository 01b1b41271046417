#pragma once
// Text layout: cuts a string into lines for given settings and reports where each line
// starts.  There are no fonts: a character is half the font size wide (East Asian wide
// and full-width characters the whole size), control characters, combining marks and
// format characters take no room, and with rich text the tags <b> <i> <size=..>
// <color=..> and their end tags take no room either.  Lines are fontSize * lineSpacing
// high.
//
// Breaking: a line feed ends a line (the next one starts after it).  With Wrap, a line
// that would grow past the width breaks after its last space, or before the character
// that does not fit when it has no space; spaces may hang past the width; a line never
// breaks before its first character, inside a surrogate pair or inside a tag.  With
// Truncate, only the lines that fit the height in whole are kept.
//
// The font, its style and the alignment travel with the settings, as the text component
// gives them; the fixed-width model gives every font and style the same advances, and
// alignment places lines without changing where they break.
//
// Positions are UTF-16 code units of the laid-out string.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace kvl::engine {

namespace standin {
class Font;
enum class FontStyle;  // Normal = 0
}  // namespace standin

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

struct TextGenerationSettings {
  std::shared_ptr<standin::Font> font;
  standin::FontStyle fontStyle{};
  int fontSize = 14;
  float lineSpacing = 1;
  bool richText = true;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  TextAnchor textAnchor = TextAnchor::UpperLeft;
  // Width and height of the rectangle to fill.
  Vector2 generationExtents;
};

struct UILineInfo {
  int startCharIdx = 0;
  float height = 0;
  // Top of the line, 0 for the first line, negative below it.
  float topY = 0;
};

class TextGenerator {
 public:
  // Room for this many characters before the buffers grow.
  explicit TextGenerator(int initialCapacity = 50);

  void Populate(std::u16string_view text, const TextGenerationSettings& settings);
  void Populate(std::string_view utf8, const TextGenerationSettings& settings);

  // The lines of the last Populate; an empty text has one empty line.
  const std::vector<UILineInfo>& lines() const { return lines_; }
  int lineCount() const { return static_cast<int>(lines_.size()); }
  // Code units of the last text laid out.
  int characterCount() const { return characterCount_; }
  int capacity() const { return capacity_; }

 private:
  std::vector<UILineInfo> lines_;
  int characterCount_ = 0;
  int capacity_;
};

}  // namespace kvl::engine
