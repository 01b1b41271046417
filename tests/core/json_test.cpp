/*
 * Checks how GameUtil::StrToJson turns text into a JsonValue, a variant of null, bool, double,
 * string, table or list. Values are read with std::get, which throws on another alternative, so
 * each read also checks the type. Text that breaks the grammar or nests too deeply has to end in a
 * JsonError.
 */
#include <gtest/gtest.h>

#include "core/GameUtil.h"
#include "core/JsonValue.h"

namespace kvl {
namespace {

TEST(Json, NestedTablesAndLists) {
  JsonValue v = GameUtil::StrToJson(R"({
    "name": "Korvalund", "level": 12, "ratio": -0.5, "big": 12345678901234567890,
    "ok": true, "gone": null, "ships": [ {"id": 1, "crew": ["a", "b"]}, [], 7 ],
    "nested": {"deeper": {"x": "\u4e2d\ud83d\udea2"}}, "level": 13 })");
  auto t = std::get<JsonTablePtr>(v);
  // Nine members are written, but "level" occurs twice and counts once.
  EXPECT_EQ(t->Count(), 8u);
  // Keys come back sorted, not in the order of the text.
  EXPECT_EQ(t->Keys(), (std::vector<std::string>{"big", "gone", "level", "name", "nested", "ok", "ratio", "ships"}));
  EXPECT_EQ(std::get<std::string>(t->Get("name")), "Korvalund");
  EXPECT_EQ(std::get<double>(t->Get("level")), 13.0);  // a repeated key keeps the last value
  EXPECT_EQ(std::get<double>(t->Get("ratio")), -0.5);
  // Too large for a signed 64-bit integer; numbers are held as doubles, so the nearest double is
  // expected.
  EXPECT_EQ(std::get<double>(t->Get("big")), 12345678901234567890.0);
  EXPECT_TRUE(std::get<bool>(t->Get("ok")));
  EXPECT_TRUE(t->ContainsKey("gone"));
  EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(t->Get("gone")));
  EXPECT_FALSE(t->ContainsKey("absent"));
  // An absent key reads as null, just like a stored null. ContainsKey is what tells the two apart.
  EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(t->Get("absent")));

  auto ships = std::get<JsonListPtr>(t->Get("ships"));
  ASSERT_EQ(ships->Count(), 3u);
  auto first = std::get<JsonTablePtr>(ships->Get(0));
  EXPECT_EQ(std::get<double>(first->Get("id")), 1.0);
  auto crew = std::get<JsonListPtr>(first->Get("crew"));
  EXPECT_EQ(std::get<std::string>((*crew)[1]), "b");
  EXPECT_EQ(std::get<JsonListPtr>(ships->Get(1))->Count(), 0u);
  EXPECT_EQ(std::get<double>(ships->Get(2)), 7.0);
  // A list throws past its end, unlike a table asked for an absent key.
  EXPECT_THROW(ships->Get(3), std::out_of_range);

  auto deeper = std::get<JsonTablePtr>(std::get<JsonTablePtr>(t->Get("nested"))->Get("deeper"));
  // The escapes d83d and dea2 are a surrogate pair that has to be joined into the one character
  // U+1F6A2.
  EXPECT_EQ(std::get<std::string>(deeper->Get("x")), "中🚢");
}

TEST(Json, TopLevelScalars) {
  EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(GameUtil::StrToJson("null")));
  EXPECT_EQ(std::get<double>(GameUtil::StrToJson(" 42 ")), 42.0);
  EXPECT_EQ(std::get<std::string>(GameUtil::StrToJson(R"("a\"b")")), "a\"b");
  EXPECT_FALSE(std::get<bool>(GameUtil::StrToJson("false")));
}

TEST(Json, MalformedTextRaises) {
  // Besides cut-off text, these cover habits that looser parsers accept: trailing commas, single
  // quotes, leading zeros, comments and a second value after the first.
  const char* bad[] = {"", "   ", "{", "[1, 2", "{\"a\": 1,}", "[1,]", "{'a': 1}", "{\"a\" 1}", "tru",
                       "[1] [2]", "{\"a\": 01}", "\"unterminated", "\"bad \xff utf8\"", "// comment\n1"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    try {
      GameUtil::StrToJson(text);
      ADD_FAILURE() << "accepted";
    } catch (const JsonError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("StrToJson: ", 0), 0u) << e.what();
    }
  }
}

TEST(Json, NestingIsBounded) {
  // A depth of 3 gives "[[[]]]".
  auto nest = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  // The limit itself is still allowed; one level more is refused.
  JsonValue v = GameUtil::StrToJson(nest(kJsonMaxDepth));
  EXPECT_TRUE(std::holds_alternative<JsonListPtr>(v));
  EXPECT_THROW(GameUtil::StrToJson(nest(kJsonMaxDepth + 1)), JsonError);
  // A million open brackets must end in an error and not in an exhausted stack.
  EXPECT_THROW(GameUtil::StrToJson(std::string(1000000, '[')), JsonError);
}

}  // namespace
}  // namespace kvl
