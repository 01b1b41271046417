/*
 * Checks where TextGenerator breaks lines and how it measures them, with round sizes that can be
 * counted by hand. Box makes the settings, Populate lays the text out, and Starts reduces the
 * lines to their start indices. Those indices count UTF-16 units of the source text, tags
 * included. One generator serves all the cases, so Populate must replace the earlier result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/TextGenerator.h"

namespace kvl::engine {
namespace {

std::vector<int> Starts(const TextGenerator& g) {
  std::vector<int> out;
  for (const auto& line : g.lines()) out.push_back(line.startCharIdx);
  return out;
}

// Font size 10: a character is 5 wide, a wide one 10; lines are 10 high.
TextGenerationSettings Box(float width, float height) {
  TextGenerationSettings s;
  s.fontSize = 10;
  s.generationExtents = {width, height};
  s.verticalOverflow = VerticalWrapMode::Overflow;
  return s;
}

TEST(TextGenerator, ReportsTheStartOfEveryLine) {
  struct Case {
    const char* name;
    std::string text;
    TextGenerationSettings settings;
    std::vector<int> starts;
  };
  TextGenerationSettings overflow = Box(20, 100);
  overflow.horizontalOverflow = HorizontalWrapMode::Overflow;
  TextGenerationSettings truncate = Box(20, 25);
  truncate.verticalOverflow = VerticalWrapMode::Truncate;
  TextGenerationSettings plain = Box(20, 100);
  plain.richText = false;
  // A width of 20 fits four narrow or two wide characters. In "<b>abcd</b> ef" the tags take no
  // width but do count as 3 and 4 units, so the second line starts at 3 + 4 + 4 + 1 = 12. A
  // closing line feed opens an empty last line.
  const Case cases[] = {
      {"Empty", "", Box(20, 100), {0}},
      {"BreaksAfterASpace", "abcd efgh", Box(20, 100), {0, 5}},
      {"SpacesHangPastTheEdge", "abcd    efgh", Box(20, 100), {0, 8}},
      {"LongWordBreaksAnywhere", "abcdefghij", Box(20, 100), {0, 4, 8}},
      {"LineFeeds", "ab\n\ncd\n", Box(20, 100), {0, 3, 4, 7}},
      {"NoWrap", "abcd efgh ijkl\nx", overflow, {0, 15}},
      {"TruncateKeepsWholeLines", "ab\ncd\nef", truncate, {0, 3}},
      {"TagsTakeNoRoom", "<b>abcd</b> ef", Box(20, 100), {0, 12}},
      {"TagsAsTextWithoutRichText", "<b>abcd</b> ef", plain, {0, 4, 8, 12}},
      {"WideCharacters", "中文字", Box(20, 100), {0, 2}},
      {"SurrogatePairsStayWhole", "😀😀😀", Box(20, 100), {0, 4}},
      {"ZeroWidthBoxStillAdvances", "abc", Box(0, 100), {0, 1, 2}},
  };
  TextGenerator g(3000);
  for (const Case& c : cases) {
    g.Populate(c.text, c.settings);
    EXPECT_EQ(Starts(g), c.starts) << c.name;
  }
}

TEST(TextGenerator, LineGeometryAndCapacity) {
  TextGenerator g(4);
  TextGenerationSettings s = Box(20, 100);
  s.lineSpacing = 1.5f;
  // The lines are "ab", "cdef" and "gh". Each is 10 x 1.5 = 15 high, so the third one starts 30
  // below the top.
  g.Populate(std::u16string(u"ab\ncdefgh"), s);
  ASSERT_EQ(g.lineCount(), 3);
  EXPECT_FLOAT_EQ(g.lines()[2].height, 15);
  EXPECT_FLOAT_EQ(g.lines()[2].topY, -30);
  EXPECT_EQ(g.characterCount(), 9);
  EXPECT_EQ(g.capacity(), 9);  // grew to the text
}

}  // namespace
}  // namespace kvl::engine
