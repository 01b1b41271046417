// The text form and equality of the module tree's classes: the class kind's
// defaults, and the classes that keep their own.
#include <gmock/gmock.h>

#include <map>
#include <memory>
#include <string>

#include "platform/engine/Application.h"
#include "platform/engine/Player.h"
#include "platform/lua/LuaTestSupport.h"
#include "platform/lua/bind/Bind.h"
#include "script/callbacks/DelegateFactory.h"
#include "script/registry/LuaBinder.h"
#include "support/ScriptCases.h"
#include "support/TempDir.h"

namespace kvl::test {
namespace {

using Kind = LuaBinder::Kind;

// Binds the complete tree and the callback constructors for each test, so the cases can reach
// every class by its script name.
class ClassDefaultsTest : public ScriptCases<> {
 protected:
  // The order counts: members are initialised before this body runs, so the temporary folder and
  // the player are there, and the data path is set before any state is made or bound.
  ClassDefaultsTest() {
    engine::Application::set_persistentDataPath(tmp_.path());
    state_ = lua::test::NewState();
    LuaBinder::Bind(*state_);
    DelegateFactory::Init(*state_);
  }
  lua::LuaState& ScriptState() override { return *state_; }

  // Declared first and so destroyed last: the state closes, then the player goes, and only then is
  // the folder given up.
  kvl::test::TempDir tmp_{"kvl-defaults"};
  engine::Player player_{engine::PlayerOptions{.virtualClock = true}};
  std::unique_ptr<lua::LuaState> state_;
};

// Engine objects print as their name and most derived class, without the module path: an
// engine.UI.Image on 'a' gives "a (Image)". Once destroyed they print "null", and destroying a
// GameObject does this to its transform too. Plain objects print their class name. The handler
// goes by the value and not by the table it was read from, so QzByteArray.__tostring prints a
// GameObject as one, and a number gives "null!!".
TEST_F(ClassDefaultsTest, ObjectsPrintAndCompareByTheirKind) {
  // Plain classes have no __eq, so two QzByteArrays of one size differ while one equals itself.
  // Engine classes share a single __eq, which takes a destroyed object as equal to nil. That case
  // calls __eq directly, because Lua never consults the metamethod when an object is compared with
  // nil through ==. Vectors, enum values and 64-bit integers compare by value, the last even
  // between int64 and uint64.
  CheckAll({
      {"return tostring(GameObject.New('ship'))", "ship (GameObject)"},
      {"return tostring(GameObject.New('ship').transform)", "ship (Transform)"},
      {"return tostring(GameObject.New('ui', typeof(engine.RectTransform)).transform)", "ui (RectTransform)"},
      {"return tostring(GameObject.New('a'):AddComponent(typeof(BehaviourScript)))", "a (BehaviourScript)"},
      {"return tostring(GameObject.New('a'):AddComponent(typeof(LuaManager)))", "a (LuaManager)"},
      {"return tostring(GameObject.New('a'):AddComponent(typeof(engine.UI.ButtonJx)))", "a (ButtonJx)"},
      {"return tostring(GameObject.New('a'):AddComponent(typeof(engine.UI.Image)))", "a (Image)"},
      {"local g = GameObject.New('gone') local t = g.transform engine.Object.DestroyImmediate(g) "
       "return tostring(t)",
       "null"},
      {"return tostring(QzByteArray.New(4))", "QzByteArray"},
      {"return tostring(QzByteArray.New(4).mByte)", "byte[]"},
      {"return tostring(QzSocket.New())", "QzSocket"},
      {"return tostring(AsyncArgs.New())", "AsyncArgs"},
      {"return tostring(AssetLoader.New())", "AssetLoader"},
      {"return tostring(CRC16.New())", "CRC16"},
      {"return tostring(QzPath.New())", "QzPath"},
      {"return tostring(Astar.New())", "Astar"},
      {"return tostring(AudioManager.New())", "AudioManager"},
      {"return tostring(GameUtil.StrToJson('{\"a\":[1]}'))", "JsonTable"},
      {"return tostring(GameUtil.StrToJson('{\"a\":[1]}'):get('a'))", "JsonList"},
      {"return tostring(channelsdk.UserInfo.New())", "channelsdk.UserInfo"},
      {"return tostring(channelsdk.OrderInfo.New())", "channelsdk.OrderInfo"},
      {"return tostring(Uri.New('https://host/a'))", "https://host/a"},
      {"return tostring(Dictionary_string_string.New())", "base.Collections.Generic.Dictionary_string_string"},
      {"return tostring(typeof(GameObject))", "engine.GameObject"},
      {"return tostring(engine.Vector3.New(1, 2, 3))", "(1.00, 2.00, 3.00)"},
      {"return tostring(engine.LogType.Warning)", "Warning"},
      {"return tostring(int64.new(5))", "5"},
      {"return tostring(motion.tween.TweenManager.Create(2))", "motion.tween.Tweener"},
      {"return tostring(engine.UI.DefaultControls.CreateImage())", "Image (GameObject)"},
      {"return tostring(engine.UI.DefaultControls.CreateImage():GetComponent('Image'))", "Image (Image)"},
      {"return GameObject.__tostring(5)", "null!!"},
      {"return QzByteArray.__tostring(GameObject.New('x'))", "x (GameObject)"},
      {"return tostring(rawget(QzByteArray, '__eq'))", "nil"},
      {"return tostring(rawget(AsyncArgs, '__eq'))", "nil"},
      {"return type(rawget(GameObject, '__eq')) .. type(rawget(engine.Transform, '__eq'))", "functionfunction"},
      {"return tostring(rawequal(rawget(GameObject, '__eq'), rawget(BehaviourScript, '__eq')))", "true"},
      {"return tostring(rawequal(rawget(GameObject, '__tostring'), rawget(QzSocket, '__tostring')))", "false"},
      {"local g = GameObject.New('e') local t = g.transform return tostring(g == t.gameObject) .. tostring(g == t)",
       "truefalse"},
      {"local g = GameObject.New('e') engine.Object.DestroyImmediate(g) return tostring(GameObject.__eq(g, nil))",
       "true"},
      {"local a, b = GameObject.New('a'), GameObject.New('b') return tostring(a == b) .. tostring(a ~= b)",
       "falsetrue"},
      {"local a, b = QzByteArray.New(1), QzByteArray.New(1) return tostring(a == b) .. tostring(a == a)", "falsetrue"},
      {"return GameObject.__eq(GameObject.New('x'))", "error: no overload for method takes '1' arguments"},
      {"return tostring(engine.Vector3.New(1, 2, 3) == engine.Vector3.New(1, 2, 3))", "true"},
      {"return tostring(engine.LogType.Warning == engine.LogType.IntToEnum(2))", "true"},
      {"return tostring(int64.new(5) == uint64.new(5))", "true"},
  });
}

// Every class table of the tree, probed with a value that is no object of it:
// "<__tostring(5)> <__eq(nil, nil)>", "none" for a missing entry.  Object classes
// print "null!!"; engine classes (and only they) hold the engine __eq, for which
// two absent objects are equal; the value types keep their own.
TEST_F(ClassDefaultsTest, EveryTreeClassHasTheDefaultsOrItsOwn) {
  // The path is walked one part at a time, so "engine.UI" steps through engine and then UI, while
  // an empty path stays at _G for classes at the root. rawget keeps metatables out of it: an entry
  // that is only inherited from a base class counts as "none". The calls go through pcall, so a
  // handler that raises yields the word "error" and the loop carries on.
  state_->DoString(R"(
    function __probe(path, name)
      local t = _G
      for part in string.gmatch(path, "[^.]+") do t = rawget(t, part) end
      local c = rawget(t, name)
      local function call(f, ...)
        if f == nil then return "none" end
        local ok, v = pcall(f, ...)
        return ok and tostring(v) or "error"
      end
      return call(rawget(c, "__tostring"), 5) .. " " .. call(rawget(c, "__eq"), nil, nil)
    end)");
  // Two views of the same results: probes counts how often each outcome occurs, own names the
  // classes that have neither of the two default outcomes.
  std::map<std::string, int> probes;
  std::map<std::string, std::string> own;
  lua_State* L = state_->L();
  for (const auto& r : LuaBinder::Tree()) {
    if (r.kind != Kind::Class) continue;
    lua_getglobal(L, "__probe");
    lua_pushstring(L, r.path.c_str());
    lua_pushstring(L, r.name.c_str());
    // Takes the function and both arguments off the stack and leaves one result, so the single pop
    // below keeps the stack level from one class to the next.
    ASSERT_EQ(lua_pcall(L, 2, 1, 0), 0) << lua_tostring(L, -1);
    // Copied into a string before the pop, because Lua guarantees the character pointer only while
    // the value is on the stack.
    const std::string probe = lua_tostring(L, -1);
    lua_pop(L, 1);
    ++probes[probe];
    if (probe != "null!! true" && probe != "null!! none") own[r.path + "." + r.name] = probe;
  }
  // These counts cover every Class entry of the tree, 259 together, so binding or removing a class
  // changes one of them: "null!! true" for an engine class, "null!! none" for a plain one.
  EXPECT_EQ(probes, (std::map<std::string, int>{
                        {"null!! true", 114}, {"null!! none", 137}, {"error error", 7}, {"5 error", 1}}));
  // The seven that raise on both probes and the one LayerMask account for the last two counts
  // above. LayerMask differs in that its __tostring accepts a bare number and prints it, while its
  // __eq still raises for two nils.
  EXPECT_EQ(own, (std::map<std::string, std::string>{{"engine.Vector2", "error error"},
                                                     {"engine.Vector3", "error error"},
                                                     {"engine.Vector4", "error error"},
                                                     {"engine.Quaternion", "error error"},
                                                     {"engine.Color", "error error"},
                                                     {"engine.Rect", "error error"},
                                                     {"engine.Bounds", "error error"},
                                                     {"engine.LayerMask", "5 error"}}));
}

}  // namespace
}  // namespace kvl::test
