#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "RtlTestUtil.h"
#include "ui/ArabicTextTool.h"

namespace kvl {
namespace {

using rtl_test::ErrorLog;
using rtl_test::Rev;
using rtl_test::TagFault;

// Plain Arabic words (no presentation forms needed for reordering).
const std::string W1 = "سلام";   // 4 units
const std::string W2 = "عليكم";  // 5 units

struct ReorderCase {
  const char* name;
  std::string input;  // lines cut at line feeds
  std::string expected;
};

void PrintTo(const ReorderCase& c, std::ostream* os) { *os << c.name; }

class ReverseOnlyTest : public ::testing::TestWithParam<ReorderCase> {};

TEST_P(ReverseOnlyTest, GivesVisualOrder) {
  ErrorLog log;
  EXPECT_EQ(ArabicTextTool::ReverseOnly(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReverseOnlyTest,
    ::testing::Values(
        ReorderCase{"Empty", "", ""},
        ReorderCase{"LatinOnly", "abc 12.", "abc 12."},
        ReorderCase{"ArabicWords", W1 + " " + W2, Rev(W1 + " " + W2)},
        // The bracket joins the Arabic it touches and is mirrored with it.
        ReorderCase{"Brackets", W1 + " (" + W2 + ")", "(" + Rev(W2) + ") " + Rev(W1)},
        // Latin words and numbers keep their inner order while their place is mirrored.
        ReorderCase{"EmbeddedLatin", W1 + " abc 123 " + W2, Rev(W2) + " abc 123 " + Rev(W1)},
        // A full stop after the Latin word goes in front of it, the space behind it.
        ReorderCase{"LatinThenFullStop", W1 + " abc.", ".abc " + Rev(W1)},
        ReorderCase{"TagAroundWord", "<b>" + W1 + "</b>", "<b>" + Rev(W1) + "</b>"},
        // A tag moves whole, even with Arabic in its value.
        ReorderCase{"TagValueStaysWhole", W1 + " <color=ب>abc</color>", "<color=ب>abc</color> " + Rev(W1)},
        // White space of any kind changes sides, none is lost.
        ReorderCase{"TabIsKept", W1 + "\tabc", "abc\t" + Rev(W1)},
        ReorderCase{"TagWithValue", "abc <color=#ff0000>" + W1 + "</color>",
                    "<color=#ff0000>" + Rev(W1) + "</color>abc "},
        ReorderCase{"NestedTags", "<size=20><i>" + W1 + "</i></size>", "<size=20><i>" + Rev(W1) + "</i></size>"},
        // The second word is a sentence of its own; the space ends up between the Latin
        // word and the Arabic.
        ReorderCase{"WordAfterEndTag", "<b>" + W1 + "</b>" + W2 + " abc", "abc " + Rev(W2) + "<b>" + Rev(W1) + "</b>"},
        // A pair opened on one line and closed on a later one is complete on every line.
        ReorderCase{"TagAcrossLines", "<color=red>" + W1 + "\nabc\n" + W2 + "</color>",
                    "<color=red>" + Rev(W1) + "</color>\n<color=red>abc</color>\n<color=red>" + Rev(W2) + "</color>"},
        // A line that is only a line feed keeps it and the joining one follows.
        ReorderCase{"EmptyLineAddsABreak", W1 + "\n\n" + W2, Rev(W1) + "\n\n\n" + Rev(W2)},
        ReorderCase{"TrailingLineFeed", W1 + "\n", Rev(W1) + "\n"},
        // A number ending the finished line gets its full stop in front.
        ReorderCase{"NumberAtLineEnd", "25. " + W1, Rev(W1) + " .25"},
        ReorderCase{"NumberAfterSpaceStays", "25 . " + W1, Rev(W1) + " 25 ."}),
    [](const auto& tp) { return tp.param.name; });

TEST(ArabicTextToolReverse, EmptyInputsGiveEmpty) {
  EXPECT_EQ(ArabicTextTool::Reverse(std::string(), {4}, true), "");
  EXPECT_EQ(ArabicTextTool::Reverse(W1, {}, true), "");
}

TEST(ArabicTextToolReverse, CutsByTheGivenLengths) {
  ErrorLog log;
  const std::string text = W1 + " " + W2;  // 10 units
  EXPECT_EQ(ArabicTextTool::Reverse(text, {5, 5}, true), " " + Rev(W1) + "\n" + Rev(W2));
  EXPECT_EQ(ArabicTextTool::ReverseOnly(text, "5|5"), " " + Rev(W1) + "\n" + Rev(W2));
  // Characters after the sum of the lengths belong to no line.
  EXPECT_EQ(ArabicTextTool::Reverse(text, {4}, true), Rev(W1));
  EXPECT_TRUE(log.lines.empty());
}

TEST(ArabicTextToolReverse, UnusableLengthsAreReportedNotFatal) {
  ErrorLog log;
  EXPECT_EQ(ArabicTextTool::Reverse(W1, {10}, true), Rev(W1));
  EXPECT_TRUE(log.Has("[ArabicTool]length is big:10 text.Length:4 text total: 4"));
  EXPECT_EQ(ArabicTextTool::Reverse(W1, {-2, 4}, true), "\n" + Rev(W1));
  EXPECT_TRUE(log.Has("[ArabicTool]length is negative:-2"));
  // Unreadable parts count as 0.
  EXPECT_EQ(ArabicTextTool::ReverseOnly(W1, "x|4"), "\n" + Rev(W1));
}

TEST(ArabicTextToolReverse, WithoutRtlOnlyArabicRunsTurn) {
  ErrorLog log;
  const std::string text = "abc " + W1 + " 25.";
  EXPECT_EQ(ArabicTextTool::Reverse(text, {static_cast<int>(base::ToUtf16(text).size())}, false),
            "abc" + Rev(W1) + "  .25");  // the space of the Arabic run turns with it
}

TEST(ArabicTextToolReverse, UnbalancedTagsAreReportedAndKept) {
  {
    ErrorLog log;
    const std::string out = ArabicTextTool::ReverseOnly("abc</b>");
    EXPECT_EQ(out, "abc</b>");
    EXPECT_TRUE(log.Has("[ArabicTool]结束标签没有配套的开始标签"));
  }
  {
    ErrorLog log;
    const std::string out = ArabicTextTool::ReverseOnly("<b>" + W1 + "\n" + W2);
    EXPECT_EQ(out, "<b>" + Rev(W1) + "</b>\n<b>" + Rev(W2) + "</b>");
    EXPECT_EQ(log.lines, std::vector<std::string>{"[ArabicTool]有{}标签不匹配.1"});
  }
  {
    ErrorLog log;
    ArabicTextTool::ReverseOnly("<b><i>abc</b></i>");
    EXPECT_TRUE(log.Has("[ArabicTool]开始标签，不匹配结束标签</i>"));
  }
  {
    ErrorLog log;
    ArabicTextTool::ReverseOnly(W1 + "</b>");
    EXPECT_TRUE(log.Has("[ArabicTool][SwapTag]结束标记没有匹配没有开始标记0"));
  }
}

// Every cut of a text with nested tags, into two lines, keeps both lines balanced and
// each character inside the tags that wrapped it.
TEST(ArabicTextToolReverse, EveryCutKeepsLinesBalanced) {
  ErrorLog log;
  const std::u16string text = base::ToUtf16("<color=#f00>" + W1 + " <b>abc " + W2 + "</b> 12</color>." + W1);
  bool inTag = false;
  for (int cut = 0; cut <= static_cast<int>(text.size()); ++cut) {
    if (cut > 0) inTag = text[cut - 1] == u'<' || (inTag && text[cut - 1] != u'>');
    if (inTag) continue;  // a tag cut in two is no tag on either line
    const std::u16string out = ArabicTextTool::Reverse(text, {cut, static_cast<int>(text.size()) - cut}, true);
    EXPECT_EQ(TagFault(base::ToUtf8(out)), "") << "cut " << cut;
  }
}

TEST(ArabicTextToolReverse, NulEndsItsRun) {
  ErrorLog log;
  const std::string out = ArabicTextTool::ReverseOnly(W1 + std::string(1, '\0') + "abc");
  EXPECT_NE(out.find(Rev(W1)), std::string::npos);
  EXPECT_EQ(out.find("abc"), std::string::npos);
}

TEST(ArabicTextToolReverse, TooManyBlocksRaise) {
  std::string text;
  for (int i = 0; i < 600; ++i) text += "a" + W1;  // 1200 runs
  EXPECT_THROW(ArabicTextTool::ReverseOnly(text), std::length_error);
  EXPECT_THROW(ArabicTextTool::Convert(text), std::length_error);
  // 1024 runs still fit.
  text.clear();
  for (int i = 0; i < 512; ++i) text += "a" + W1;
  EXPECT_NO_THROW(ArabicTextTool::Convert(text));
}

TEST(ArabicTextToolConvert, ShapesOnlyArabicRuns) {
  // Nothing to shape gives the empty text, whatever the text was.
  for (const char* plain : {"", "abc 12!", "<b>x</b> (y)"}) EXPECT_EQ(ArabicTextTool::Convert(std::string(plain)), "") << plain;
  EXPECT_EQ(ArabicTextTool::Convert(std::u16string(u"abc")), u"");
  // seen initial, lam-alef final ligature, meem isolated; Latin and digits untouched.
  const std::string shaped = "\uFEB3\uFEFC\uFEE1";
  EXPECT_EQ(ArabicTextTool::Convert("abc " + W1 + " 12"), "abc " + shaped + " 12");
  // Diacritic marks are dropped.
  EXPECT_EQ(ArabicTextTool::Convert(std::string("سَلامٌ")), shaped);
  // Shaped text shapes to itself.
  EXPECT_EQ(ArabicTextTool::Convert(shaped), shaped);
  const std::string mixed = "(" + W2 + ") 7 abc " + W1;
  EXPECT_EQ(ArabicTextTool::Convert(ArabicTextTool::Convert(mixed)), ArabicTextTool::Convert(mixed));
}

TEST(ArabicTextToolChars, ArabicRanges) {
  struct Case {
    char16_t code;
    bool arabic;
  };
  const Case cases[] = {{0x05FF, false}, {0x0600, true},  {0x06FF, true},  {0x0700, false}, {0x074F, false},
                        {0x0750, true},  {0x077F, true},  {0x0780, false}, {0xFB4F, false}, {0xFB50, true},
                        {0xFDFF, true},  {0xFE00, false}, {0xFE6F, false}, {0xFE70, true},  {0xFEFF, true},
                        {0xFF00, false}, {u'a', false}};
  for (const Case& c : cases) EXPECT_EQ(ArabicTextTool::IsArabicChar(c.code), c.arabic) << std::hex << int(c.code);
  EXPECT_TRUE(ArabicTextTool::HasArabicChar("abc " + W1));
  EXPECT_FALSE(ArabicTextTool::HasArabicChar(std::string("abc")));
  EXPECT_EQ(ArabicTextTool::ReverseString(u"ab\u0628"), u"\u0628ba");
}

TEST(ArabicTextToolTags, FindNextTag) {
  struct Case {
    std::string text;
    int from;
    bool found;
    TagType type;
    std::string start, end;
    int pos, len;
  };
  const Case cases[] = {
      {"x<size=20>y", 0, true, TagType::TAG_TYPE_START, "<size=20>", "</size>", 1, 9},
      {"a</color>", 0, true, TagType::TAG_TYPE_END, "<color=", "</color>", 1, 8},
      {W1 + "<b>", 0, true, TagType::TAG_TYPE_START, "<b>", "</b>", 4, 3},  // UTF-16 positions
      {"<b><i>", 1, true, TagType::TAG_TYPE_START, "<i>", "</i>", 3, 3},
      {"<x <b>", 0, true, TagType::TAG_TYPE_START, "<b>", "</b>", 3, 3},  // a stray "<" hides nothing
      {"<q>a</q>", 0, false, {}, "", "", 0, 0},
      {"<b", 0, false, {}, "", "", 0, 0},
      {"<b>", 1, false, {}, "", "", 0, 0},
  };
  for (const Case& c : cases) {
    TagSt tag;
    TagType type{};
    ASSERT_EQ(ArabicTextTool::FindNextTag(c.text, c.from, tag, type), c.found) << c.text;
    if (!c.found) continue;
    EXPECT_EQ(type, c.type) << c.text;
    EXPECT_EQ(tag.start, c.start) << c.text;
    EXPECT_EQ(tag.end, c.end) << c.text;
    EXPECT_EQ(tag.pos, c.pos) << c.text;
    EXPECT_EQ(tag.len, c.len) << c.text;
  }
}

TEST(ArabicTextToolTags, AddCustomTag) {
  struct Case {
    const char* start;
    const char* end;
    bool added;
    const char* message;
  };
  // The first row adds the pair that the later rows collide with.
  const Case cases[] = {
      {"<u>", "</u>", true, nullptr},
      {"<u>", "</u>", false, "[ArabicTool]The end tag already exist."},
      {"<b", "</bb>", false, "[ArabicTool]The start tag already exist."},
      {"u>", "</v>", false, "[ArabicTool]Wrong tag style."},
      {"<v>", "<v>", false, "[ArabicTool]Wrong tag style."},
      {"<v>", "</v", false, "[ArabicTool]Wrong tag style."},
      {"</v", "</v>", false, "[ArabicTool]Wrong tag style."},
  };
  for (const Case& c : cases) {
    ErrorLog log;
    EXPECT_EQ(ArabicTextTool::AddCustomTag(c.start, c.end), c.added) << c.start;
    if (c.message) {
      EXPECT_EQ(log.lines, std::vector<std::string>{c.message}) << c.start;
    }
  }
  // The new pair is balanced like the built-in ones.
  ErrorLog log;
  EXPECT_EQ(ArabicTextTool::ReverseOnly("<u>" + W1 + "\n" + W2 + "</u>"),
            "<u>" + Rev(W1) + "</u>\n<u>" + Rev(W2) + "</u>");
}

TEST(ArabicTextToolCapacity, NegativeIsRefused) {
  EXPECT_THROW(ArabicTextTool::SetNewStringCapacity(-1), std::invalid_argument);
  ArabicTextTool::SetNewStringCapacity(4096);
  EXPECT_EQ(ArabicTextTool::ReverseOnly(W1), Rev(W1));
  ArabicTextTool::SetNewStringCapacity(128);
}

}  // namespace
}  // namespace kvl
