/*
 * Runs the right-to-left fixes on components built for each test and compares the fields they
 * leave behind. Most text cases go through Fixed, which makes a Text in a box of a chosen size,
 * fixes it and hands back the string. The box width decides where lines break, so the expected
 * strings depend on the fixture's five units a character. Expectations are built from the shaped
 * words and turned with Rev, since the result is meant to be drawn from left to right. The
 * fixture's log shows whether a fix reported anything.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "RtlTestUtil.h"
#include "core/GameUtil.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/RtlLayoutTargets.h"
#include "ui/ArabicTextTool.h"
#include "ui/GameUtilRtl.h"

namespace kvl {
namespace {

using engine::FilledImage;
using engine::Slider;
using engine::TextAnchor;
using rtl_test::ErrorLog;
using rtl_test::Rev;
using rtl_test::TagFault;

// Both words are in typing order. W1 has four letters but only three shaped characters, because
// lam and alef join into one; W2 keeps its five. Widths and length limits in the tests count the
// shaped characters.
const std::string W1 = "سلام";
const std::string W2 = "عليكم";
// Their shaped forms: seen, lam-alef, meem; ain, lam, yeh, kaf, meem.
const std::string S1 = "\uFEB3\uFEFC\uFEE1";
const std::string S2 = "\uFECB\uFEE0\uFEF4\uFEDC\uFEE2";

class GameUtilRtlTest : public ::testing::Test {
 protected:
  // A text of font size 10 (5 units a character, 10 a line) in a box of w x h.
  std::shared_ptr<engine::Text> MakeText(const std::string& text, float w, float h) {
    // CreateUI gives the object a RectTransform, which the cast below relies on.
    auto go = engine::GameObject::CreateUI("Text");
    static_cast<engine::RectTransform&>(go->transform()).set_sizeDelta({w, h});
    auto t = go->AddComponent<engine::Text>();
    t->fontSize = 10;
    t->text = text;
    return t;
  }
  // The default box holds 200 characters on a line, so short inputs break only at their own line
  // feeds.
  std::string Fixed(const std::string& text, float w = 1000, float h = 100) {
    auto t = MakeText(text, w, h);
    GameUtilRtl::ArabicTextFix(t);
    return t->text;
  }

  // Members are built in order and destroyed in reverse, so the log is there before the player and
  // outlives it.
  ErrorLog log;
  engine::Player player{engine::PlayerOptions{.virtualClock = true}};
};

// The second call on each alignment catches a fix that mirrors both ways: it would turn UpperRight
// to UpperLeft and then back again.
TEST_F(GameUtilRtlTest, ArabicFixTurnsRightAlignmentsLeft) {
  const std::pair<TextAnchor, TextAnchor> cases[] = {
      {TextAnchor::UpperRight, TextAnchor::UpperLeft},    {TextAnchor::MiddleRight, TextAnchor::MiddleLeft},
      {TextAnchor::LowerRight, TextAnchor::LowerLeft},    {TextAnchor::UpperLeft, TextAnchor::UpperLeft},
      {TextAnchor::MiddleCenter, TextAnchor::MiddleCenter}, {TextAnchor::LowerCenter, TextAnchor::LowerCenter},
  };
  auto t = MakeText("abc", 100, 100);
  for (const auto& [from, to] : cases) {
    t->alignment = from;
    GameUtilRtl::ArabicFix(t);
    EXPECT_EQ(t->alignment, to) << static_cast<int>(from);
    GameUtilRtl::ArabicFix(t);  // once is enough
    EXPECT_EQ(t->alignment, to) << static_cast<int>(from);
  }
  EXPECT_EQ(t->text, "abc");
}

TEST_F(GameUtilRtlTest, ArabicFixSliderTurnsOnlyLeftToRight) {
  using D = Slider::Direction;
  const std::pair<D, D> cases[] = {{D::LeftToRight, D::RightToLeft},
                                   {D::RightToLeft, D::RightToLeft},
                                   {D::BottomToTop, D::BottomToTop},
                                   {D::TopToBottom, D::TopToBottom}};
  auto s = engine::GameObject::CreateUI("Slider")->AddComponent<Slider>();
  for (const auto& [from, to] : cases) {
    s->direction = from;
    GameUtilRtl::ArabicFix_Slider(s);
    EXPECT_EQ(s->direction, to) << static_cast<int>(from);
  }
}

// The vertical and radial cases hold the same origin number as a horizontal fill from the left,
// yet must keep it. The fix therefore has to look at the type and the method, not at the number
// alone.
TEST_F(GameUtilRtlTest, ArabicFixImageFillTurnsOnlyHorizontalFillsFromTheLeft) {
  using M = FilledImage::FillMethod;
  using T = engine::Image::Type;
  constexpr int Left = 0, Right = 1;
  struct Case {
    T type;
    M method;
    int origin;
    int expected;
  };
  const Case cases[] = {
      {T::Filled, M::Horizontal, Left, Right}, {T::Filled, M::Horizontal, Right, Right},
      {T::Filled, M::Vertical, Left, Left},    {T::Filled, M::Radial360, Left, Left},
      {T::Simple, M::Horizontal, Left, Left},
  };
  auto image = engine::GameObject::CreateUI("Image")->AddComponent<FilledImage>();
  for (const Case& c : cases) {
    image->type = c.type;
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    GameUtilRtl::ArabicFix_ImageFill(image);
    EXPECT_EQ(image->fillOrigin, c.expected) << static_cast<int>(c.method);
    EXPECT_EQ(image->type, c.type);
    EXPECT_EQ(image->fillMethod, c.method);
  }
  // A plain image has no origin to turn.
  auto plain = engine::GameObject::CreateUI("Plain")->AddComponent<engine::Image>();
  // Type Filled is not enough to go on: a plain Image must pass through without a throw.
  plain->type = T::Filled;
  EXPECT_NO_THROW(GameUtilRtl::ArabicFix_ImageFill(plain));
}

TEST_F(GameUtilRtlTest, NullOrDestroyedComponentsRaise) {
  auto text = MakeText("abc", 10, 10);
  // The pointer is still set after this, so a check for a null pointer alone would let the
  // destroyed text through.
  engine::Object::DestroyImmediate(text);
  const std::function<void()> calls[] = {
      [] { GameUtilRtl::ArabicFix(nullptr); },
      [] { GameUtilRtl::ArabicTextFix(nullptr); },
      [] { GameUtilRtl::ArabicFix_Slider(nullptr); },
      [] { GameUtilRtl::ArabicFix_ImageFill(nullptr); },
      [&] { GameUtilRtl::ArabicTextFix(text); },
  };
  for (const auto& call : calls) EXPECT_THROW(call(), ArgumentError);
}

TEST_F(GameUtilRtlTest, FixStringShapesAndOrdersForLeftToRight) {
  // Expected strings are in visual order: W1 followed by 12 comes out as the Arabic-Indic digits,
  // a space and the reversed shapes. Brackets still open on the left, vowel marks are dropped, and
  // each line is turned on its own, so line feeds keep their places.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"Hello,World!123", "Hello,World!123"},  // only punctuation, ASCII letters and digits
      {"«Hi»", "«Hi»"},
      {"Hello World", "Hello World"},  // through the library: nothing to shape or turn
      {"ab 12", "ab \u0661\u0662"},    // ... but its digits become Arabic-Indic
      {W1 + " 12", "\u0661\u0662 " + Rev(S1)},
      {"(" + W1 + ")", "(" + Rev(S1) + ")"},
      {W1 + " abc", "abc " + Rev(S1)},
      {"سَلامٌ", Rev(S1)},
      {W1 + "\n" + W2 + " abc\n", Rev(S1) + "\nabc " + Rev(S2) + "\n"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(GameUtilRtl::ArabicFixerSupportFix_String(in), out) << in;
}

// Digits stay ASCII here, while the string fix above turns those of "ab 12" into Arabic-Indic
// ones.
TEST_F(GameUtilRtlTest, TextWithoutArabicStays) {
  for (const std::string text : {"", "abc 12.", "<b>x</b>"}) EXPECT_EQ(Fixed(text), text);
}

TEST_F(GameUtilRtlTest, LaysOutShapesAndReorders) {
  // One line in a wide box.
  EXPECT_EQ(Fixed(W1 + " " + W2), Rev(S1 + " " + S2));
  // Width 30 holds "S1 " but not "S1 S2": the layout breaks after the space.
  EXPECT_EQ(Fixed(W1 + " " + W2, 30), " " + Rev(S1) + "\n" + Rev(S2));
  // A box lower than one line still gets every line.
  EXPECT_EQ(Fixed(W1 + " " + W2, 30, 5), " " + Rev(S1) + "\n" + Rev(S2));
  // Line feeds cut as in the reorder of their own, a bare one included.
  EXPECT_EQ(Fixed(W1 + "\n\n" + W2), Rev(S1) + "\n\n\n" + Rev(S2));
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(GameUtilRtlTest, TagsStayBalancedOnWrappedLines) {
  // The visible words with their spaces take 20, 30 and 15 units, so a width of 30 gives three
  // lines and two line feeds. The colour tag spans all three, which means it has to be closed and
  // opened again at the breaks.
  const std::string out = Fixed("<color=#ff0000>" + W1 + " <b>" + W2 + "</b> " + W1 + "</color>", 30);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
  EXPECT_EQ(TagFault(out), "") << out;
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(GameUtilRtlTest, LengthLimit) {
  std::string longest;
  for (int i = 0; i < GameUtilRtl::kMaxShapedLength; ++i) longest += "ب";  // one unit each when shaped
  // 3000 characters of 5 units need 15000, so the text stays on one line and no line feed adds to
  // the count below.
  const std::string laidOut = Fixed(longest, 1e6f);
  EXPECT_EQ(base::ToUtf16(laidOut).size(), 3000u);
  EXPECT_NE(laidOut, longest);

  auto t = MakeText(longest + "ب", 1e6f, 100);
  GameUtilRtl::ArabicTextFix(t);
  EXPECT_EQ(t->text, longest + "ب");
  // The refused text has one more letter than this one, but the first 100 shaped units are the
  // same, since only the shapes at the end differ.
  const std::u16string shaped = ArabicTextTool::Convert(base::ToUtf16(longest));
  EXPECT_EQ(log.lines, std::vector<std::string>{"text too length!" + base::ToUtf8(shaped.substr(0, 100))});
}

TEST_F(GameUtilRtlTest, TooManyRunsRaiseAndKeepTheText) {
  // Each round adds one Latin and one Arabic run, 1200 in all, but only four shaped characters.
  // The total of 2400 stays below the length limit, so it is the number of runs that raises.
  std::string text;
  for (int i = 0; i < 600; ++i) text += "a" + W1;
  auto t = MakeText(text, 1e6f, 100);
  EXPECT_THROW(GameUtilRtl::ArabicTextFix(t), std::length_error);
  EXPECT_EQ(t->text, text);
}

TEST(GameUtilRtlGenerator, OneSharedGeneratorWithRoomFor3000) {
  EXPECT_EQ(&GameUtilRtl::local1(), &GameUtilRtl::local1());
  EXPECT_GE(GameUtilRtl::local1().capacity(), 3000);
}

}  // namespace
}  // namespace kvl
