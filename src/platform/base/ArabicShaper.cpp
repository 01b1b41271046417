/*
 * Turns logical Arabic text into joined presentation forms and, for whole lines, into visual
 * order. Both entry points strip the marks and then call Shape; FixLines also converts digits and
 * reorders lines through ICU's bidi code. Joining depends on a letter's logical neighbours, so
 * marks go first and reordering comes last. Nothing is kept between calls, and ICU failures
 * surface as exceptions.
 */
#include "platform/base/ArabicShaper.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/ushape.h>
#include <unicode/utf16.h>

#include <memory>
#include <stdexcept>

namespace kvl::base {

namespace {

void Check(UErrorCode status, const char* what) {
  if (U_FAILURE(status)) throw std::runtime_error(std::string(what) + ": " + u_errorName(status));
}

bool IsArabicScript(UChar32 c) {
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
         (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// Drops the combining marks of the Arabic script (harakat, superscript alef, Quranic
// marks) so that the letters around them join and no mark reaches the renderer.
std::u16string WithoutMarks(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t start = i;
    UChar32 c;
    U16_NEXT(text.data(), i, text.size(), c);
    // Marks of other scripts, such as U+0301, stay. The rest is copied as the original code units,
    // so surrogates come through unchanged, paired or not.
    if (IsArabicScript(c) && u_charType(c) == U_NON_SPACING_MARK) continue;
    out.append(text.substr(start, i - start));
  }
  return out;
}

std::u16string Shape(std::u16string_view text, uint32_t digitOptions) {
  if (text.empty()) return {};
  // Marks are already gone; TASHKEEL_RESIZE also drops presentation-form marks that
  // ICU turns back into marks before shaping.
  const uint32_t options = U_SHAPE_LETTERS_SHAPE | U_SHAPE_LENGTH_GROW_SHRINK | U_SHAPE_TEXT_DIRECTION_LOGICAL |
                           U_SHAPE_TASHKEEL_RESIZE | digitOptions;
  const auto length = static_cast<int32_t>(text.size());
  std::u16string out(text.size() + 16, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = u_shapeArabic(text.data(), length, out.data(), static_cast<int32_t>(out.size()), options, &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    // On overflow ICU returns the length it needs, so one retry with exactly n units is enough.
    // Having no room for a terminating zero is only a warning, which Check lets pass.
    out.assign(static_cast<size_t>(n), u'\0');
    status = U_ZERO_ERROR;
    n = u_shapeArabic(text.data(), length, out.data(), n, options, &status);
  }
  Check(status, "Arabic shaping");
  // The result can be shorter than the input, as lam followed by alef becomes a single ligature.
  out.resize(static_cast<size_t>(n));
  return out;
}

bool HasRightToLeft(std::u16string_view text) {
  for (size_t i = 0; i < text.size();) {
    UChar32 c;
    U16_NEXT(text.data(), i, text.size(), c);
    const auto dir = u_charDirection(c);
    // Arabic-Indic digits have a bidi class of their own and do not count here, so a line of Latin
    // letters and converted digits is not reordered.
    if (dir == U_RIGHT_TO_LEFT || dir == U_RIGHT_TO_LEFT_ARABIC) return true;
  }
  return false;
}

struct BidiCloser {
  void operator()(UBiDi* b) const { ubidi_close(b); }
};

std::u16string VisualRightToLeft(std::u16string_view line) {
  std::unique_ptr<UBiDi, BidiCloser> bidi(ubidi_open());
  if (!bidi) throw std::bad_alloc();
  UErrorCode status = U_ZERO_ERROR;
  const auto length = static_cast<int32_t>(line.size());
  // ICU keeps a pointer to the text, not a copy, so line must stay alive until the reordering is
  // done. With the right-to-left base, a Latin word that follows an Arabic one ends up on its
  // left.
  ubidi_setPara(bidi.get(), line.data(), length, UBIDI_RTL, nullptr, &status);
  Check(status, "bidi paragraph");
  // Mirroring never changes the length; no controls are inserted.
  std::u16string out(line.size(), u'\0');
  const int32_t n = ubidi_writeReordered(bidi.get(), out.data(), length, UBIDI_DO_MIRRORING, &status);
  Check(status, "bidi reorder");
  out.resize(static_cast<size_t>(n));
  return out;
}

std::u16string FixLine(std::u16string_view line) {
  // Digits are converted before the bidi step ('1' becomes U+0661), which therefore orders them by
  // their new class.
  std::u16string shaped = Shape(WithoutMarks(line), U_SHAPE_DIGITS_EN2AN | U_SHAPE_DIGIT_TYPE_AN);
  return HasRightToLeft(shaped) ? VisualRightToLeft(shaped) : shaped;
}

}  // namespace

std::u16string ArabicShaper::ShapeRun(std::u16string_view run) {
  return Shape(WithoutMarks(run), U_SHAPE_DIGITS_NOOP);
}

std::u16string ArabicShaper::FixLines(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t start = 0;
  while (true) {
    const size_t end = text.find(kLineBreak, start);
    out += FixLine(text.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start));
    // Checked after the piece is added, so a text that ends in a break yields one last empty line
    // and keeps its break.
    if (end == std::u16string_view::npos) break;
    out += kLineBreak;
    start = end + 1;
  }
  return out;
}

}  // namespace kvl::base
