#include "ui/GameUtilRtl.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <vector>

#include "core/GameUtil.h"
#include "platform/base/ArabicShaper.h"
#include "platform/base/Utf16.h"
#include "platform/engine/Debug.h"
#include "ui/ArabicTextTool.h"

namespace kvl {

namespace {

template <class T>
T& Require(const std::shared_ptr<T>& component, const char* name) {
  if (!engine::Object::IsAlive(component)) throw ArgumentError("Value cannot be null.", name);
  return *component;
}

// The whole string is punctuation, ASCII letters and ASCII digits.
bool IsPlainAscii(std::u16string_view s) {
  for (size_t i = 0; i < s.size();) {
    UChar32 c;
    U16_NEXT(s.data(), i, s.size(), c);
    const bool alnum = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    if (!alnum && !u_ispunct(c)) return false;
  }
  return true;
}

// Line lengths from line starts: each line runs to the next start, the last one (or one
// whose next start lies before it) to the end of the text.
std::vector<int> LineLengths(const std::vector<engine::UILineInfo>& lines, int textLength) {
  std::vector<int> lengths;
  lengths.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    const int s = lines[i].startCharIdx;
    const int gap = i + 1 < lines.size() ? lines[i + 1].startCharIdx - s : -1;
    lengths.push_back(gap >= 0 ? gap : textLength - s);
  }
  return lengths;
}

// Sets a text's overflow modes back, horizontal first, when it goes out of scope.
class OverflowModes {
 public:
  explicit OverflowModes(engine::Text& t)
      : text_(t), horizontal_(t.horizontalOverflow), vertical_(t.verticalOverflow) {}
  ~OverflowModes() {
    text_.horizontalOverflow = horizontal_;
    text_.verticalOverflow = vertical_;
  }
  OverflowModes(const OverflowModes&) = delete;
  OverflowModes& operator=(const OverflowModes&) = delete;

 private:
  engine::Text& text_;
  engine::HorizontalWrapMode horizontal_;
  engine::VerticalWrapMode vertical_;
};

// The first n units as UTF-8, never cutting a surrogate pair.
std::string Head(std::u16string_view s, size_t n) {
  if (n < s.size() && n > 0 && U16_IS_LEAD(s[n - 1])) --n;
  return base::ToUtf8(s.substr(0, n));
}

}  // namespace

engine::TextGenerator& GameUtilRtl::local1() {
  static engine::TextGenerator generator(kMaxShapedLength);
  return generator;
}

void GameUtilRtl::ArabicFix(const std::shared_ptr<engine::Text>& text) {
  using A = engine::TextAnchor;
  engine::Text& t = Require(text, "text");
  if (t.alignment == A::LowerRight)
    t.alignment = A::LowerLeft;
  else if (t.alignment == A::MiddleRight)
    t.alignment = A::MiddleLeft;
  else if (t.alignment == A::UpperRight)
    t.alignment = A::UpperLeft;
}

void GameUtilRtl::ArabicFix_Slider(const std::shared_ptr<engine::Slider>& s) {
  engine::Slider& slider = Require(s, "s");
  if (slider.direction == engine::Slider::Direction::LeftToRight)
    slider.direction = engine::Slider::Direction::RightToLeft;
}

void GameUtilRtl::ArabicFix_ImageFill(const std::shared_ptr<engine::Image>& i) {
  using F = engine::FilledImage;
  Require(i, "i");
  // A plain Image has no fill origin to turn.
  auto* image = dynamic_cast<F*>(i.get());
  if (image && image->type == engine::Image::Type::Filled && image->fillMethod == F::FillMethod::Horizontal &&
      image->fillOrigin == static_cast<int>(F::OriginHorizontal::Left))
    image->fillOrigin = static_cast<int>(F::OriginHorizontal::Right);
}

std::string GameUtilRtl::ArabicFixerSupportFix_String(std::string_view str) {
  const std::u16string text = base::ToUtf16(str);
  if (IsPlainAscii(text)) return std::string(str);
  return base::ToUtf8(base::ArabicShaper::FixLines(text));
}

void GameUtilRtl::ArabicTextFix(const std::shared_ptr<engine::Text>& text) {
  engine::Text& t = Require(text, "text");
  SetText_Arab(t, t.text, 0, 0);
}

void GameUtilRtl::SetText_Arab(engine::Text& text, const std::string& str, float width, float height) {
  if (!ArabicTextTool::HasArabicChar(str)) {
    text.text = str;
    return;
  }
  DoSetArabText(text, str, width, height);
}

void GameUtilRtl::DoSetArabText(engine::Text& textCompon, const std::string& orgStr, float width, float height) {
  const std::u16string shaped = ArabicTextTool::Convert(base::ToUtf16(orgStr));
  if (shaped.size() > static_cast<size_t>(kMaxShapedLength)) {
    engine::Debug::LogError("text too length!" + Head(shaped, 100));
    return;
  }
  engine::Vector2 extents{width, height};
  if (!(width > 0 && height > 0)) {
    const auto rect = textCompon.rectTransform();
    extents = rect ? rect->rect().size() : engine::Vector2{};
  }
  std::vector<int> lengths;
  {
    // The component's own settings, with the text running past the bottom so that the
    // layout yields every line; both overflow modes are set back however the layout ends.
    const OverflowModes kept(textCompon);
    textCompon.verticalOverflow = engine::VerticalWrapMode::Overflow;
    engine::TextGenerator& generator = local1();
    generator.Populate(shaped, engine::GetGenerationSettings(textCompon, extents));
    lengths = LineLengths(generator.lines(), static_cast<int>(shaped.size()));
  }
  textCompon.text = base::ToUtf8(ArabicTextTool::Reverse(shaped, lengths, true));
}

}  // namespace kvl
