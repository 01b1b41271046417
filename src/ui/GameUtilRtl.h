#pragma once
// The right-to-left members of GameUtil: script entry points that lay interface text out
// in visual order and mirror the horizontal layout of texts, sliders and filled images.
// All are static, main thread only, and share GameUtilRtl::local1() and the working
// state of ArabicTextTool, so none is reentrant.
//
// A null or destroyed component throws ArgumentError.
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Graphic.h"
#include "platform/engine/RtlLayoutTargets.h"
#include "platform/engine/TextGenerator.h"

namespace kvl {

class GameUtilRtl {
 public:
  // The longest shaped text (UTF-16 units) that ArabicTextFix lays out.
  static constexpr int kMaxShapedLength = 3000;

  // Right alignments (upper, middle, lower) become the left ones; others stay.
  static void ArabicFix(const std::shared_ptr<engine::Text>& text);
  // Left to right becomes right to left; other directions stay.
  static void ArabicFix_Slider(const std::shared_ptr<engine::Slider>& s);
  // A filled image that fills horizontally from the left fills from the right.
  static void ArabicFix_ImageFill(const std::shared_ptr<engine::Image>& i);
  // str as a left-to-right renderer must draw it: shaped, without diacritic marks, with
  // Arabic-Indic digits and each line in visual order.  A string of only punctuation,
  // ASCII letters and ASCII digits (the empty one included) comes back unchanged.
  static std::string ArabicFixerSupportFix_String(std::string_view str);
  // Lays the component's own text out again in visual order: shaped, cut into the lines
  // the component's own generation settings give it (every line: the vertical overflow
  // mode is overflow meanwhile, and both modes are set back), and reordered line by line.  Text without Arabic stays as it is; a shaped text of
  // more than 3000 units is refused with "text too length!" in the error log.  A cut
  // into more than 1024 runs throws std::length_error and leaves the text as it was.
  static void ArabicTextFix(const std::shared_ptr<engine::Text>& text);

  // The layout generator shared by the process, made once with room for 3000 units.
  static engine::TextGenerator& local1();

 private:
  static void SetText_Arab(engine::Text& text, const std::string& str, float width = 0, float height = 0);
  static void DoSetArabText(engine::Text& textCompon, const std::string& orgStr, float width = 0, float height = 0);
};

}  // namespace kvl
