// The interface text as scripts see it: its layout settings, and the right-to-left
// layout that uses them, through the whole module tree in a real state.
#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/Player.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/RtlLayoutTargets.h"
#include "platform/engine/standin/Components.h"
#include "platform/engine/standin/Values.h"
#include "platform/lua/LuaTestSupport.h"
#include "script/registry/LuaBinder.h"
#include "support/ScriptCases.h"

namespace kvl::test {
namespace {

namespace e = engine;

class TextLayoutTest : public ::testing::Test {
 protected:
  TextLayoutTest() {
    LuaBinder::Bind(*state);
    auto go = e::GameObject::CreateUI("Label");
    static_cast<e::RectTransform&>(go->transform()).set_sizeDelta({70, 100});
    text = go->AddComponent<e::Text>();
    SetGlobal(*state, "T", text);
    // Twelve Arabic words of three letters; at font size 10 a letter is 5 units wide.
    Do("W = {} for i = 1, 12 do W[i] = 'سلم' end T.text = table.concat(W, ' ') T.fontSize = 10");
  }
  void Do(const std::string& chunk) { EXPECT_EQ(test::Run(*state, chunk), "nil") << chunk; }
  int Count(char c) const { return static_cast<int>(std::count(text->text.begin(), text->text.end(), c)); }

  e::Player player{e::PlayerOptions{.virtualClock = true}};
  std::unique_ptr<lua::LuaState> state = lua::test::NewState();
  std::shared_ptr<e::Text> text;
};

TEST_F(TextLayoutTest, ScriptsReadAndWriteTheLayoutSettings) {
  auto font = std::make_shared<e::standin::Font>();
  SetGlobal(*state, "F", font);
  const Case cases[] = {
      {"return T.fontSize .. ' ' .. T.lineSpacing .. ' ' .. tostring(T.supportRichText)", "10 1 true"},
      {"return tostring(T.alignment) .. ' ' .. tostring(T.fontStyle) .. ' ' .. tostring(T.font)",
       "UpperLeft Normal nil"},
      {"return T.horizontalOverflow .. ' ' .. T.verticalOverflow", "0 0"},
      {"T.font = F T.fontStyle = FontStyle.BoldAndItalic T.lineSpacing = 1.5 "
       "T.supportRichText = false T.alignment = TextAnchor.MiddleRight "
       "T.horizontalOverflow = 1 T.verticalOverflow = 1 "
       "return tostring(rawequal(T.font, F)) .. ' ' .. tostring(T.fontStyle) .. ' ' .. T.lineSpacing .. ' ' .. "
       "tostring(T.supportRichText) .. ' ' .. tostring(T.alignment) .. ' ' .. T.horizontalOverflow .. "
       "T.verticalOverflow",
       "true BoldAndItalic 1.5 false MiddleRight 11"},
      {"return T.color.a", "1"},
      {"T.horizontalOverflow = 2", "~horizontalOverflow: 0 or 1 expected, got 2"},
      {"T.verticalOverflow = -1", "~verticalOverflow: 0 or 1 expected, got -1"},
      {"T.fontStyle = 1", "~FontStyle expected, got number"},
      {"T.text = nil return '[' .. T.text .. ']'", "[]"},  // the component stores no absent text
  };
  for (const auto& c : cases) Check(*state, c);

  // The layout takes every one of them.
  const e::TextGenerationSettings s = e::GetGenerationSettings(*text, {70, 100});
  EXPECT_EQ(s.font, font);
  EXPECT_EQ(s.fontStyle, e::standin::FontStyle::BoldAndItalic);
  EXPECT_EQ(s.fontSize, 10);
  EXPECT_EQ(s.lineSpacing, 1.5f);
  EXPECT_FALSE(s.richText);
  EXPECT_EQ(s.textAnchor, e::TextAnchor::MiddleRight);
  EXPECT_EQ(s.horizontalOverflow, e::HorizontalWrapMode::Overflow);
  EXPECT_EQ(s.verticalOverflow, e::VerticalWrapMode::Overflow);
}

TEST_F(TextLayoutTest, RightToLeftLayoutUsesTheTextsOwnSettingsAndSetsTheModesBack) {
  // Wrapping at 70 units: three words (55 units with their spaces) to a line.
  Check(*state, {"GameUtil.ArabicTextFix(T) return T.horizontalOverflow .. T.verticalOverflow", "00"});
  EXPECT_EQ(Count('\n'), 3) << text->text;

  // A text that does not wrap stays one line, truncating height or not, and its modes
  // are what they were.
  Do("T.text = table.concat(W, ' ') T.horizontalOverflow = 1 T.verticalOverflow = 0");
  Check(*state, {"GameUtil.ArabicTextFix(T) return T.horizontalOverflow .. T.verticalOverflow", "10"});
  EXPECT_EQ(Count('\n'), 0) << text->text;
  EXPECT_EQ(Count(' '), 11) << text->text;

  // Without rich text a tag takes room like any other text.
  const std::string tagged = "T.text = '<color=#ff0000>' .. table.concat(W, ' ') .. '</color>' ";
  Do(tagged + "T.horizontalOverflow = 0 T.verticalOverflow = 1");
  Do("GameUtil.ArabicTextFix(T)");
  const int withRichText = Count('\n');
  Do(tagged + "T.supportRichText = false");
  Check(*state, {"GameUtil.ArabicTextFix(T) return T.horizontalOverflow .. T.verticalOverflow", "01"});
  EXPECT_EQ(withRichText, 3);
  EXPECT_GT(Count('\n'), withRichText) << text->text;
}

}  // namespace
}  // namespace kvl::test
