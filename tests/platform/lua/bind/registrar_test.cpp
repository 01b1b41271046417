// The registrar: lookups up a three-level script-base chain, the stack effect of
// its entry points, and tables made at the recorded sizes holding the same entries.
#include <lua.hpp>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "platform/lua/bind_support.h"

namespace kvl::lua::test {
namespace {

// Top <- Mid <- Low: each level has a method, a variable and a read-only
// variable; Mid's method Shadow hides Low's variable of that name.
struct Low {
  virtual ~Low() = default;
  int LowMethod() const { return 1; }
  int lowVar = 10;
  int lowFixed = 11;
  static inline int lowStatic = 12;
  static inline int lowStaticFixed = 13;
  int shadow = 14;
};
struct Mid : Low {
  int MidMethod() const { return 2; }
  int Shadow() const { return 24; }
  int midVar = 20;
  int midFixed = 21;
};
struct Top : Mid {
  int TopMethod() const { return 3; }
  int topVar = 30;
};

void RegisterChain(Registrar& r) {
  r.BeginClass<Top, Mid>("Top", "chain");
  r.RegFunction("New", Constructors<Top, New<>>);
  r.RegFunction("TopMethod", Function<Top, &Top::TopMethod>);
  r.RegVar("topVar", Getter<Top, &Top::topVar>, Setter<Top, &Top::topVar>);
  r.EndClass();
  r.BeginClass<Mid, Low>("Mid", "chain");
  r.RegFunction("MidMethod", Function<Mid, &Mid::MidMethod>);
  r.RegFunction("Shadow", Function<Mid, &Mid::Shadow>);
  r.RegVar("midVar", Getter<Mid, &Mid::midVar>, Setter<Mid, &Mid::midVar>);
  r.RegVar("midFixed", Getter<Mid, &Mid::midFixed>);
  r.EndClass();
  r.BeginClass<Low>("Low", "chain");
  r.RegFunction("LowMethod", Function<Low, &Low::LowMethod>);
  r.RegVar("lowVar", Getter<Low, &Low::lowVar>, Setter<Low, &Low::lowVar>);
  r.RegVar("lowFixed", Getter<Low, &Low::lowFixed>);
  r.RegVar("shadow", Getter<Low, &Low::shadow>, Setter<Low, &Low::shadow>);
  r.RegVar("lowStatic", StaticGetter<&Low::lowStatic>, StaticSetter<&Low::lowStatic>);
  r.RegVar("lowStaticFixed", StaticGetter<&Low::lowStaticFixed>);
  r.EndClass();
}

class RegistrarTest : public BindTest {
 protected:
  RegistrarTest() {
    Global(RegisterChain);
    Run("t = Top.New()");
  }
  ~RegistrarTest() override { Low::lowStatic = 12; }
};

TEST_F(RegistrarTest, ReadsAndWritesFindEveryLevelOfTheBaseChain) {
  ExpectAll({
      // methods and variables of each level, through an object
      {"t:TopMethod()", "3"},
      {"t:MidMethod()", "2"},
      {"t:LowMethod()", "1"},
      {"t.topVar", "30"},
      {"t.midVar", "20"},
      {"t.lowVar", "10"},
      {"t.lowStatic", "12"},
      {"(function() t.midVar = 5 t.lowVar = 6 return t.midVar + t.lowVar end)()", "11"},
      // the nearest level wins: Mid's method over Low's variable
      {"t:Shadow()", "24"},
      // the same through the class table
      {"rawequal(Top.LowMethod, Low.LowMethod)", "true"},
      {"Top.lowStatic", "12"},
      {"(function() Top.lowStatic = 7 return Low.lowStatic end)()", "7"},
      // read-only marks name the class that holds them
      {"(function() t.midFixed = 1 end)()", "error: field or property midFixed of class chain.Mid is read-only"},
      {"(function() t.lowFixed = 1 end)()", "error: field or property lowFixed of class chain.Low is read-only"},
      {"(function() Top.lowStaticFixed = 1 end)()",
       "error: field or property lowStaticFixed of class chain.Low is read-only"},
      // misses name the class looked up from
      {"t.nothing", "error: field or method nothing does not exist in class chain.Top"},
      {"(function() t.nothing = 1 end)()", "error: field or property nothing does not exist in class chain.Top"},
      {"Top.nothing", "error: field or method nothing does not exist in class chain.Top"},
      // a class table takes new entries as a plain table does; its bases do not see them
      {"(function() Top.extra = 4 return rawget(Top, 'extra') end)()", "4"},
      {"Mid.extra", "error: field or method extra does not exist in class chain.Mid"},
  });
}

TEST_F(RegistrarTest, EntryPointsLeaveTheStackAsTheyDeclare) {
  lua_State* L = state->L();
  Registrar r(*state);
  const int top = lua_gettop(L);
  struct Step {
    const char* what;
    std::function<void()> run;
    int height;  // above `top` after the step
  };
  const Step steps[] = {
      {"BeginModule('')", [&] { r.BeginModule(""); }, 1},
      {"BeginModule(m)", [&] { r.BeginModule("m"); }, 2},
      {"BeginClass", [&] { r.BeginClass<Low>("Low", "chain"); }, 5},
      {"RegFunction", [&] { r.RegFunction("Again", Function<Low, &Low::LowMethod>); }, 5},
      {"RegVar", [&] { r.RegVar("again", Getter<Low, &Low::lowVar>); }, 5},
      {"PushOpen", [&] { r.PushOpen(); }, 6},
      {"pop", [&] { lua_pop(L, 1); }, 5},
      {"EndClass", [&] { r.EndClass(); }, 2},
      {"BeginStaticLib", [&] { r.BeginStaticLib("S"); }, 5},
      {"EndStaticLib", [&] { r.EndStaticLib(); }, 2},
      {"EndModule(m)", [&] { r.EndModule(); }, 1},
      {"EndModule('')", [&] { r.EndModule(); }, 0},
  };
  for (const Step& s : steps) {
    s.run();
    EXPECT_EQ(lua_gettop(L) - top, s.height) << s.what;
  }
  Run("assert(m.S and rawequal(m.Low, Low) and t:Again() == 1 and t.again == 10)");
}

TEST_F(RegistrarTest, ValuesLeftAboveAnOpenTableStayAndATakenTableIsAnError) {
  lua_State* L = state->L();
  Registrar r(*state);
  r.BeginModule("");
  r.BeginModule("kept");
  lua_pushliteral(L, "left by the caller");
  r.EndModule();
  EXPECT_EQ(lua_gettop(L), 2);
  EXPECT_STREQ(lua_tostring(L, -1), "left by the caller");
  lua_pop(L, 1);
  r.BeginModule("taken");
  lua_settop(L, 0);  // the caller drops the open tables
  try {
    r.EndModule();
    FAIL() << "no error";
  } catch (const LuaException& e) {
    EXPECT_STREQ(e.what(), "EndModule: the open table taken left the stack");
  }
}

TEST_F(RegistrarTest, AnOpenTableTakesRegistrationsFromItsOwnThreadOnly) {
  lua_State* L = state->L();
  Registrar r(*state);
  r.BeginModule("");
  lua_State* co = lua_newthread(L);
  Registrar other(co);
  EXPECT_THROW(other.RegFunction("f", ObjectToString), LuaException);
  lua_pop(L, 1);
  r.EndModule();
}

// Every table reachable from `idx` (class tables' hidden tables included) as
// "path = type" lines; functions and userdata by type only.
void Dump(lua_State* L, int idx, const std::string& path, int depth, std::map<std::string, std::string>& out) {
  idx = idx > 0 ? idx : lua_gettop(L) + idx + 1;
  lua_pushnil(L);
  while (lua_next(L, idx)) {
    std::string key;
    if (lua_type(L, -2) == LUA_TSTRING) {
      key = lua_tostring(L, -2);
    } else if (lua_type(L, -2) == LUA_TNUMBER) {
      key = "#" + std::to_string(lua_tonumber(L, -2));
    } else {
      char text[32];
      std::snprintf(text, sizeof text, "<%p>", lua_topointer(L, -2));  // light userdata keys: the same in every state
      key = text;
    }
    const std::string at = path + "." + key;
    std::string& line = out[at];
    line += luaL_typename(L, -1);
    if (lua_type(L, -1) == LUA_TSTRING) line += " " + std::string(lua_tostring(L, -1));
    if (lua_istable(L, -1) && depth < 3) Dump(L, -1, at, depth + 1, out);
    lua_pop(L, 1);
  }
}

struct Mode {
  enum Value { Off = 0, On = 1, Auto = 2, Default = 1 };  // two names for one value
};

TEST(RegistrarSizes, TablesMadeAtTheRecordedSizesHoldTheSameEntries) {
  // The first state records the sizes of what it makes; the second makes its
  // tables that large at once.  Both must end with the same entries.
  std::map<std::string, std::string> dumps[2];
  for (auto& dump : dumps) {
    auto s = NewState();
    OpenLayerTypes(*s);
    Registrar r(*s);
    r.BeginModule("");
    r.BeginModule("sized");
    RegisterChain(r);
    r.BeginEnum<Mode::Value>("Mode");
    r.RegEnumValue("Off", Mode::Off);
    r.RegEnumValue("On", Mode::On);
    r.RegEnumValue("Default", Mode::Default);
    r.RegEnumValue("Auto", Mode::Auto);
    r.EndEnum();
    r.BeginStaticLib("Lib");
    r.RegFunction("F", ObjectToString);
    r.EndStaticLib();
    r.BeginStaticLib("Lib");  // opened again: the table there takes more entries
    r.RegFunction("G", ObjectToString);
    r.EndStaticLib();
    r.BeginModule("Low");  // a class table opened as a module
    r.RegFunction("Nested", ObjectToString);
    r.EndModule();
    r.EndModule();
    r.EndModule();
    lua_getglobal(s->L(), "sized");
    Dump(s->L(), -1, "sized", 0, dump);
    lua_pop(s->L(), 1);
    s->DoString(R"(
      assert(sized.Mode.Default == sized.Mode.On and tostring(sized.Mode.Auto) == 'Auto')
      assert(sized.Lib.F and sized.Lib.G and sized.Low.Nested and sized.Top.New():LowMethod() == 1)
    )");
  }
  EXPECT_EQ(dumps[0], dumps[1]);
  EXPECT_GT(dumps[0].size(), 40u);
}

}  // namespace
}  // namespace kvl::lua::test
