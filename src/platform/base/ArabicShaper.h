#pragma once
// Arabic contextual letter shaping (on ICU).  All texts are UTF-16.
//
//   ShapeRun   one run in logical order -> contextual presentation forms, diacritic marks
//              removed, Western digits kept, nothing reordered.  Presentation forms in the
//              input are shaped again, so shaping twice equals shaping once.
//   FixLines   a whole text for a left-to-right renderer: per line (cut at '\n'), marks
//              removed, letters shaped, Western digits made Arabic-Indic, and every line
//              that holds right-to-left letters put into visual order with a right-to-left
//              base (Arabic runs reversed and mirrored, Latin and digit runs kept left to
//              right).  Lines without right-to-left letters keep their order.
#include <string>
#include <string_view>

namespace kvl::base {

class ArabicShaper {
 public:
  static std::u16string ShapeRun(std::u16string_view run);
  static std::u16string FixLines(std::u16string_view text);

  // The line break of this platform, used to cut and join lines in FixLines.
  static constexpr char16_t kLineBreak = u'\n';
};

}  // namespace kvl::base
