// The script module tree: its shape, its presence in real states, and the
// platform entries seen from Lua.
#include <gmock/gmock.h>

#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Player.h"
#include "platform/engine/standin/Interface.h"
#include "platform/lua/LuaTestSupport.h"
#include "platform/lua_engine/Bind.h"
#include "script/callbacks/DelegateFactory.h"
#include "script/registry/LuaBinder.h"
#include "support/TempDir.h"

namespace kvl::test {
namespace {

using Kind = LuaBinder::Kind;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;

// The result of a Lua expression as text, or "error: <message>".
std::string Eval(lua::LuaState& s, const std::string& expr) {
  // The text is a function body, so it needs its own `return` to give a value; without one the
  // result is "nil". tostring yields a string, which is true in Lua, so the and/or choice holds
  // even when v is false or nil. Just the first returned value is kept. Locals end with the call,
  // but globals set by the text stay in the state for later calls.
  s.DoString("local ok, v = pcall(function() " + expr +
             " end) __result = ok and tostring(v) or ('error: ' .. tostring(v))");
  return s.GetGlobal("__result").Get<std::string>();
}

class TreeTest : public ::testing::Test {
 protected:
  // The caller owns the state. Tests hold it in a local, so it closes before the fixture's player_
  // and tmp_ are destroyed.
  std::unique_ptr<lua::LuaState> NewBoundState() {
    auto state = lua::test::NewState();
    LuaBinder::Bind(*state);
    return state;
  }
  // Runs after the members are built, so tmp_ already has a path to give.
  TreeTest() { engine::Application::set_persistentDataPath(tmp_.path()); }  // preferences land here
  // Declared before player_ and therefore destroyed after it, which keeps the directory in place
  // while the player shuts down.
  kvl::test::TempDir tmp_{"kvl-tree"};
  engine::Player player_{engine::PlayerOptions{.virtualClock = true}};
};

// ---------------------------------------------------------------- shape

struct ModuleShape {
  // Empty for the global table.
  std::string path;
  // The zero defaults let a row of the expected list leave out trailing counts:
  // {"engine.Tilemaps", 2} means two classes and nothing else.
  int classes = 0, enums = 0, statics = 0, constructors = 0;
  // Compares the path and all four counts, which is what lets whole vectors be compared with
  // EXPECT_EQ.
  bool operator==(const ModuleShape&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages, so it has to
// stay in the namespace of ModuleShape.
void PrintTo(const ModuleShape& m, std::ostream* os) {
  *os << "{" << m.path << ": " << m.classes << "c " << m.enums << "e " << m.statics << "s " << m.constructors
      << "k}";
}

// Modules in order of their first registration, with the counts of their kinds.
std::vector<ModuleShape> Shape() {
  // Folds the flat registration list into one entry per run of equal paths, relying on a module's
  // registrations standing next to each other.
  std::vector<ModuleShape> out;
  for (const auto& r : LuaBinder::Tree()) {
    if (out.empty() || out.back().path != r.path) {
      // A new path must not match a module that was already closed. For paths A, A, B, A the
      // fourth finds the first entry and is reported, where otherwise A would be listed twice.
      auto it = std::find_if(out.begin(), out.end(), [&](const ModuleShape& m) { return m.path == r.path; });
      if (it != out.end()) {
        ADD_FAILURE() << "module " << r.path << " is not contiguous in the tree";
        // The list is cut short here, so the caller's comparison is likely to fail as well; the
        // failure added above names the cause.
        return out;
      }
      out.push_back({r.path});
    }
    // Taken after the push_back, which may move the vector's storage and would leave an earlier
    // reference dangling.
    ModuleShape& m = out.back();
    switch (r.kind) {
      case Kind::Class: ++m.classes; break;
      case Kind::Enum: ++m.enums; break;
      case Kind::StaticLib: ++m.statics; break;
      case Kind::Constructor: ++m.constructors; break;
    }
  }
  return out;
}

TEST(TreeShape, ModulesHoldTheirCountsInOrder) {
  // The order matters as much as the numbers, because vector equality compares position by
  // position. A module moved in the tree fails even with its counts unchanged.
  const std::vector<ModuleShape> expected = {
      {"", 63, 5, 9, 0},
      {"engine", 71, 8, 9, 0},
      {"engine.UI", 44, 0, 4, 0},
      {"engine.UI.Dropdown", 1},
      {"engine.UI.Slider", 1},
      {"engine.UI.Toggle", 1},
      {"engine.UI.Button", 1},
      {"engine.UI.InputField", 1, 0, 0, 1},
      {"engine.UI.ScrollRect", 1},
      {"engine.SceneManagement", 0, 0, 1},
      {"engine.ParticleSystem", 2},
      {"engine.Tilemaps", 2},
      {"engine.EventSystems", 4},
      {"engine.Events", 7, 0, 0, 10},
      {"engine.Audio", 1},
      {"engine.Camera", 0, 0, 0, 1},
      {"engine.Application", 0, 0, 0, 2},
      {"engine.Physics", 0, 0, 0, 1},
      {"engine.AudioClip", 0, 0, 0, 2},
      {"engine.RectTransform", 0, 0, 0, 1},
      {"engine.GUI", 0, 0, 0, 1},
      {"engine.Font", 0, 0, 0, 1},
      {"base", 1, 0, 3, 36},
      {"base.IO", 4, 2, 1},
      {"base.Collections", 1},
      {"base.Collections.Generic", 6},
      {"base.Net.Sockets", 1},
      {"skeleton2", 14, 0, 0, 1},
      {"skeleton2.DataAsset", 1},
      {"motion.tween", 6, 11, 2, 3},
      {"motion.tween.core", 8, 0, 0, 28},
      {"motion.tween.core.easing", 0, 0, 1},
      {"skeleton", 2},
      {"skeleton.engine", 3, 0, 0, 2},
      {"skeleton.engine.SkeletonGraphic", 0, 0, 0, 1},
      {"skeleton.AnimationState", 0, 0, 0, 2},
      {"voice", 4, 1},
      {"voice.VoiceEngine", 1},
      {"voice.VoiceExtension", 0, 0, 0, 1},
      {"voice.VoiceNotify", 0, 0, 0, 52},
      {"channelsdk", 7, 2},
  };
  EXPECT_EQ(Shape(), expected);

  // Its path stays empty through the sum, which is why the expected total below has "" as its
  // path.
  ModuleShape total;
  for (const ModuleShape& m : Shape()) {
    total.classes += m.classes;
    total.enums += m.enums;
    total.statics += m.statics;
    total.constructors += m.constructors;
  }
  // Together 259 + 29 + 30 + 146 = 464 registrations. A registration added to the tree needs its
  // module row and this total changed together.
  EXPECT_EQ(total, (ModuleShape{"", 259, 29, 30, 146}));
}

TEST(TreeShape, EveryCallbackRowHasOnePlaceInRowOrderWithinItsModule) {
  std::map<std::string, std::vector<int>> rowsByModule;
  std::set<int> rows;
  for (const auto& r : LuaBinder::Tree()) {
    if (r.kind != Kind::Constructor) continue;
    // insert reports false in second when the row is already in the set, so a duplicate is named
    // at once.
    EXPECT_TRUE(rows.insert(r.row).second) << "row " << r.row << " twice";
    rowsByModule[r.path].push_back(r.row);
  }
  // Distinct whole numbers, 146 of them, with 1 the smallest and 146 the largest, leave no gap:
  // each row from 1 to 146 is present once.
  EXPECT_EQ(rows.size(), 146u);
  EXPECT_EQ(*rows.begin(), 1);
  EXPECT_EQ(*rows.rbegin(), 146);
  // Rows may jump between modules; inside one module they have to rise.
  for (const auto& [path, list] : rowsByModule) EXPECT_TRUE(std::is_sorted(list.begin(), list.end())) << path;
}

TEST(TreeShape, HostClassesSitAtTheirPlaces) {
  // Places 1-based among the global table's 77 registrations.
  std::vector<std::string> global;
  for (const auto& r : LuaBinder::Tree())
    if (r.path.empty()) global.push_back(r.name);
  // The 77 are the 63 classes, 5 enumerations and 9 static libraries of the global table. This is
  // an ASSERT because place 77 below indexes the last element, and a shorter list would be read
  // past its end.
  ASSERT_EQ(global.size(), 77u);
  const struct {
    int place;
    const char* name;
  } places[] = {{11, "CameraMove"}, {13, "MultilanguageImageHelper"}, {22, "CRC16"}, {25, "DragScript"},
                {29, "Application"}, {35, "AsyncArgs"}, {37, "AssetLoader"}, {43, "QzByteArray"},
                {45, "QzSocket"}, {53, "Config"}, {56, "LuaManager"}, {57, "PathFindManager"},
                {67, "FishAnimation"}, {72, "BehaviourScript"}, {77, "MultilanguageBase"}};
  // Place 11 is global[10]. A registration inserted early in the global table shifts the places
  // after it, and this check then reports them by number.
  for (const auto& p : places) EXPECT_EQ(global[p.place - 1], p.name) << "place " << p.place;

  std::vector<std::string> ui, channel;
  for (const auto& r : LuaBinder::Tree()) {
    if (r.path == "engine.UI") ui.push_back(r.name);
    if (r.path == "channelsdk") channel.push_back(r.name);
  }
  EXPECT_EQ(ui.front(), "ScrollRectJx");
  EXPECT_EQ(ui[1], "ButtonJx");
  EXPECT_EQ(ui.back(), "Empty4Raycast");
  // ElementsAre fixes both order and length: the module's 7 classes and 2 enumerations, nine names
  // in all.
  EXPECT_THAT(channel, ElementsAre("ChannelSdk", "ChannelSdkListener", "GameRoleInfo", "OrderInfo", "UserInfo",
                                   "PayResult", "FuncType", "ToolbarPlace", "ErrorMsg"));
}

// ---------------------------------------------------------------- presence in a state

// Looks every registration up in the state by its path and checks its kind:
// an enumeration has IntToEnum, a static library no __index, a class __index.
TEST_F(TreeTest, EveryRegistrationIsInTheStateWithItsKind) {
  auto state = NewBoundState();
  lua_State* L = state->L();
  // rawget at each step looks in the table itself, so a name inherited through a metatable does
  // not count as present. An empty path gives gmatch nothing to yield and the search stays in _G.
  // IntToEnum is tested before __index, so an enumeration is recognised whether or not it also has
  // an __index.
  state->DoString(R"(
    function __kindOf(path, name)
      local t = _G
      for part in string.gmatch(path, "[^.]+") do t = rawget(t, part) if type(t) ~= "table" then return "no module" end end
      local e = rawget(t, name)
      if type(e) ~= "table" then return "missing" end
      if type(rawget(e, "IntToEnum")) == "function" then return "enum" end
      if rawget(e, "__index") == nil then return "static" end
      return "class"
    end)");
  // Indexed by the numeric value of Kind, so the order here must follow Class, Enum, StaticLib as
  // 0, 1, 2. Constructors have no entry and are skipped before the lookup.
  const char* names[] = {"class", "enum", "static"};
  for (const auto& r : LuaBinder::Tree()) {
    if (r.kind == Kind::Constructor) continue;
    lua_getglobal(L, "__kindOf");
    lua_pushstring(L, r.path.c_str());
    lua_pushstring(L, r.name.c_str());
    // The call takes the function and its two arguments off the stack and leaves one string, or an
    // error message if it fails.
    ASSERT_EQ(lua_pcall(L, 2, 1, 0), 0);
    EXPECT_STREQ(lua_tostring(L, -1), names[static_cast<int>(r.kind)]) << r.path << "." << r.name;
    // Popped after the comparison, because the pointer from lua_tostring is good while the string
    // is on the stack. Without the pop the stack would grow by one slot for each of the 318
    // registrations checked.
    lua_pop(L, 1);
  }
}

// A pure module table (not the global table, not a class table used as module)
// holds its registrations, its constructors and its child modules, nothing else.
TEST_F(TreeTest, ModuleTablesHoldNothingButTheirEntries) {
  auto state = NewBoundState();
  std::map<std::string, std::set<std::string>> keys;  // module path -> expected keys
  // Tables that are registered themselves, such as engine.UI.Button, and also serve as a module.
  // They carry members of their own, so an exact list of keys cannot be asked of them.
  std::set<std::string> classPaths;
  for (const auto& r : LuaBinder::Tree()) {
    if (r.kind != Kind::Constructor) {
      keys[r.path].insert(r.name);
      classPaths.insert(r.path.empty() ? r.name : r.path + "." + r.name);
    } else if (const DelegateConstructor* c = DelegateFactory::ConstructorOf(r.row)) {
      // A row without a constructor adds no name, but the segments of its path are still expected
      // below.
      keys[r.path].insert(std::string(c->name));
    }
    // Every prefix of the path is a module holding the next segment.
    std::string parent;
    // Walks the path segment by segment. For engine.UI.Button the global table gets engine, engine
    // gets UI, and engine.UI gets Button. An empty path skips the loop.
    size_t start = 0;
    while (start < r.path.size()) {
      size_t end = r.path.find('.', start);
      // The last segment has no dot after it; end then becomes the path's length, and start = end
      // + 1 finishes the loop.
      if (end == std::string::npos) end = r.path.size();
      const std::string segment = r.path.substr(start, end - start);
      keys[parent].insert(segment);
      parent = parent.empty() ? segment : parent + "." + segment;
      start = end + 1;
    }
  }
  int checked = 0;
  for (const auto& [path, expected] : keys) {
    // The global table also holds Lua's own library and is left out for that reason.
    if (path.empty() || classPaths.contains(path)) continue;
    ++checked;
    // pairs gives keys in no fixed order, so they are sorted before joining. The std::set on the
    // C++ side is sorted too, and the two texts match only when both orders agree. The path is
    // pasted in as a Lua expression.
    state->DoString("__keys = {} for k in pairs(" + path + ") do __keys[#__keys + 1] = k end table.sort(__keys) "
                    "__keys = table.concat(__keys, ',')");
    std::string want;
    for (const std::string& k : expected) want += (want.empty() ? "" : ",") + k;
    EXPECT_EQ(state->GetGlobal("__keys").Get<std::string>(), want) << path;
  }
  // A fixed count keeps the test from passing because the skip above took out more modules than
  // intended. A new pure module raises it by one.
  EXPECT_EQ(checked, 24);
}

TEST_F(TreeTest, GlobalsAndModulesArePresentBeforeAnyScript) {
  auto state = NewBoundState();
  // No script runs between binding and the lookups, so these names have to come from creating or
  // binding the state.
  const char* present[] = {"QzSocket", "QzByteArray", "CRC16", "GameUtil", "ZipUtil", "LuaManager", "Config",
                           "AssetLoader", "DragScript", "BehaviourScript", "Application", "GameObject", "Camera",
                           "engine.UI.ButtonJx", "engine.UI.ScrollRectJx", "engine.UI.Empty4Raycast",
                           "channelsdk.ChannelSdk", "channelsdk.UserInfo", "engine.Vector3", "engine.ScriptComponent",
                           "int64", "uint64", "typeof"};
  for (const char* name : present) EXPECT_NE(Eval(*state, std::string("return ") + name), "nil") << name;
}

TEST_F(TreeTest, LateBasesHoldAfterTheTree) {
  // Each probe is put on the base after the whole tree is bound and then read through the derived
  // class, so a lookup that copied the base's entries at registration would miss it. DragScript
  // has global place 25 and BehaviourScript place 72.
  auto state = NewBoundState();
  // DragScript registers before BehaviourScript and still inherits from it.
  EXPECT_EQ(Eval(*state, "BehaviourScript.Probe = function() return 'from base' end return DragScript.Probe()"),
            "from base");
  EXPECT_EQ(Eval(*state, "engine.ScriptComponent.Probe = 7 return LuaManager.Probe"), "7");
  EXPECT_EQ(Eval(*state, "engine.UI.Button.Probe = 'b' return engine.UI.ButtonJx.Probe"), "b");
  EXPECT_EQ(Eval(*state, "engine.UI.MaskableGraphic.Probe = 'm' return engine.UI.Empty4Raycast.Probe"), "m");
  // UserInfo reads ErrorMsg's errMsg; a new record has none.
  EXPECT_EQ(Eval(*state, "local u = channelsdk.UserInfo.New() u.errMsg = 'x' return u.errMsg"), "x");
  // A second record shows that the 'x' above went into that one object and not into the class
  // table.
  EXPECT_EQ(Eval(*state, "return channelsdk.UserInfo.New().errMsg"), "nil");
}

TEST_F(TreeTest, EachStateGetsItsOwnTree) {
  // Both states are alive at once, so anything shared between their tables would show.
  auto first = NewBoundState();
  auto second = NewBoundState();
  Eval(*first, "engine.Transform.Extra = 1 QzSocket.Extra = 2");
  EXPECT_EQ(Eval(*first, "return engine.Transform.Extra + QzSocket.Extra"), "3");
  // rawget leaves out inherited entries, and tostring is needed because joining a nil with ..
  // raises an error. Two absent entries read "nilnil".
  EXPECT_EQ(Eval(*second, "return tostring(rawget(engine.Transform, 'Extra')) .. tostring(rawget(QzSocket, 'Extra'))"),
            "nilnil");
}

TEST_F(TreeTest, LogsTheCostOncePerStateStart) {
  // Set up before the first state, since the line is written while that state is made.
  lua::test::LogCapture log(engine::LogType::Log);
  auto first = NewBoundState();
  ASSERT_EQ(log.lines.size(), 1u);
  // The pattern has to match the entire line. The e and the minus sign in the set admit a very
  // short time written as 1e-05.
  EXPECT_THAT(log.lines[0], MatchesRegex("Register lua type cost time: [0-9.e-]+"));
  // Takes what follows the last space, so the number has to stay at the end of the line.
  EXPECT_GE(std::stod(log.lines[0].substr(log.lines[0].rfind(' ') + 1)), 0.0);
  auto second = NewBoundState();
  EXPECT_EQ(log.lines.size(), 2u);
}

// ---------------------------------------------------------------- constructor places

// Each place gets the callback bridge's constructor of its row, in the module
// the bridge gives that row.
TEST_F(TreeTest, ConstructorPlacesHoldTheBridgesConstructors) {
  // Compares two tables that are kept separately: the tree says where a row goes, the bridge says
  // which module and name it has.
  auto state = NewBoundState();
  int filled = 0;
  for (const auto& r : LuaBinder::Tree()) {
    if (r.kind != Kind::Constructor) continue;
    const DelegateConstructor* c = DelegateFactory::ConstructorOf(r.row);
    if (!c) continue;  // a row the bridge does not know yet
    ++filled;
    EXPECT_EQ(c->module, r.path) << "row " << r.row;
    // Joining with a dot needs a path that is not empty, which holds because the global table has
    // no constructors.
    const std::string entry = r.path + "." + std::string(c->name);
    EXPECT_EQ(Eval(*state, "return type(" + entry + ")"), "function") << entry;
  }
  // Without this, a bridge that knew no rows at all would skip the whole loop and pass.
  EXPECT_GT(filled, 0);
}

// ---------------------------------------------------------------- platform entries from Lua

TEST_F(TreeTest, PlatformEntriesWorkFromLua) {
  auto state = NewBoundState();
  // The cases run in order in one state. The stored preference 4 plus the default 1 for the
  // missing key m gives 5, linear easing at 1 of 4 gives 0.25, and a second Add of the same key
  // raises an error instead of replacing the value.
  const struct {
    const char* script;
    const char* expected;
  } cases[] = {
      {"local g = GameObject.New('ship') g.transform.position = engine.Vector3.New(1, 2, 3) "
       "return g.transform.position.y",
       "2"},
      {"local g = GameObject.New('a') local c = GameObject.New('b') c.transform:SetParent(g.transform) "
       "return g.transform.childCount .. c.transform.parent.gameObject.name",
       "1a"},
      {"return tostring(Space.Self) .. Space.World:ToInt()", "Self0"},
      {"return engine.LogType.IntToEnum(2) == engine.LogType.Warning", "true"},
      {"return engine.Time.frameCount >= 0 and engine.Screen.width", "1136"},
      {"local u = Uri.New('https://host:8443/a/b?x=1') return u.Host .. u.Port .. u.AbsolutePath .. u.Query",
       "host8443/a/b?x=1"},
      {"local d = Dictionary_string_string.New() d:Add('k', 'v') return d:get_Item('k') .. d.Count", "v1"},
      {"local d = Dictionary_string_string.New() d:Add('k', 'v') d:Add('k', 'w')", "error: "},
      {"return base.Convert.ToBase64String('abc') .. base.IO.Path.GetExtension('x/y.lua')", "YWJj.lua"},
      {"engine.PlayerPrefs.SetInt('n', 4) return engine.PlayerPrefs.GetInt('n') + engine.PlayerPrefs.GetInt('m', 1)",
       "5"},
      {"local t = motion.tween.TweenManager.Create(2) t:Goto(1) return t:Elapsed() .. tostring(t:IsActive())",
       "1true"},
      {"return motion.tween.core.easing.EaseFunctions.Evaluate(motion.tween.Ease.Linear, 1, 4)", "0.25"},
      {"return tostring(skeleton2.Factory.BuildArmature('none'))", "nil"},
      {"local o = channelsdk.OrderInfo.New() o.goodsID = 'gem' return o.goodsID", "gem"},
      {"return tostring(channelsdk.ToolbarPlace.TopRight)", "TopRight"},
      {"return voice.VoiceEngine.GetEngine():Init('', '', '') == voice.CompletionCode.InvalidParam", "true"},
      {"return QzByteArray.New(8) ~= nil", "true"},
      {"QzByteArray.New()", "error: "},
  };
  for (const auto& c : cases) {
    // For a failure it is enough that the text contains "error: ", so the wording of the message
    // is left open; other results must match exactly.
    if (std::string(c.expected).starts_with("error: ")) {
      EXPECT_THAT(Eval(*state, c.script), HasSubstr("error: ")) << c.script;
    } else {
      EXPECT_EQ(Eval(*state, c.script), c.expected) << c.script;
    }
  }
}

TEST_F(TreeTest, InterfaceEventsAreTheWidgetsOwn) {
  auto state = NewBoundState();
  EXPECT_EQ(Eval(*state, "return engine.UI.DefaultControls.CreateImage().name"), "Image");
  // Reading an instance variable from the class table has no object.
  EXPECT_THAT(Eval(*state, "return engine.UI.Button.onClick"), HasSubstr("attempt to index onClick on a nil value"));
  // The event read twice is one object, so listeners added through it stay.
  auto& go = *engine::GameObject::Create("button");
  auto button = go.AddComponent<engine::standin::Button>();
  // PushObject leaves the button on top of the stack, and lua_setglobal pops it and names it, so
  // the chunks run by Eval can reach it.
  lua::PushObject(state->L(), button);
  lua_setglobal(state->L(), "button");
  // A true rawequal lets `and` pass on the count, so "0" proves both facts; two different objects
  // would give "false".
  EXPECT_EQ(Eval(*state, "return rawequal(button.onClick, button.onClick) and button.onClick:GetListenerCount()"), "0");
  EXPECT_EQ(Eval(*state, "return tostring(button) ~= 'null!!' and button.interactable"), "true");
}

TEST_F(TreeTest, ApplicationQuitIsReachable) {
  auto state = NewBoundState();
  // The flag is read through a static call, so this first check shows that no earlier test left it
  // set and that the script's call is what changes it.
  EXPECT_FALSE(engine::Application::isQuitting());
  state->DoString("Application.Quit()");
  EXPECT_TRUE(engine::Application::isQuitting());
}

}  // namespace
}  // namespace kvl::test
