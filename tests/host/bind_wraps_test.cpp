// The script bindings of Config and LuaManager, driven from Lua.
#include <gmock/gmock.h>

#include "HostFixture.h"
#include "host/ConfigWrap.h"
#include "host/LuaManagerWrap.h"
#include "platform/lua/LuaTestSupport.h"
#include "platform/lua_engine/Bind.h"

namespace kvl::test {
namespace {

using ::testing::HasSubstr;

// Registers `wrap` into the global table of `state`, as the module tree does.
void Bind(lua::LuaState& state, void (*wrap)(lua::LuaState&)) {
  lua::Registrar r(state);
  // The empty module name opens the global table, so a class that wrap registers becomes a plain
  // global such as Config. wrap has to run between BeginModule and EndModule.
  r.BeginModule("");
  wrap(state);
  r.EndModule();
}

// The text is pasted after `return` inside pcall, so expr must be an expression, and a script
// error comes back as "error: ..." text instead of leaving DoString. tostring yields a string,
// which Lua counts as true even when empty, so the `or` branch is reached on failure alone. A call
// that returns nothing gives "nil", and further return values are dropped.
std::string Eval(lua::LuaState& s, const std::string& expr) {
  s.DoString("local ok, v = pcall(function() return " + expr +
             " end) __result = ok and tostring(v) or ('error: ' .. tostring(v))");
  return s.GetGlobal("__result").Get<std::string>();
}

class ConfigWrapTest : public ::testing::Test {
 protected:
  // The settings are static variables shared by the whole test program, so they go back to their
  // defaults before a test and again after it.
  void SetUp() override { Config::Reset(); }
  void TearDown() override { Config::Reset(); }
  std::unique_ptr<lua::LuaState> state = lua::test::NewState();
};

TEST_F(ConfigWrapTest, ScriptsReadAndWriteEverySetting) {
  Bind(*state, &ConfigWrap::Register);
  // Some rows also check a conversion: the text '12' arrives as the number 12, and 2.9 is cut to 2
  // rather than rounded.
  const struct {
    const char* name;
    const char* before;  // the compiled-in default, as tostring shows it
    const char* value;   // a Lua expression to assign
    std::function<bool()> applied;
  } cases[] = {
      {"VersionCode", "142", "7", [] { return Config::VersionCode == 7; }},
      {"LuaEncrypt", "true", "false", [] { return !Config::LuaEncrypt; }},
      {"ResVersionCode", "0", "'12'", [] { return Config::ResVersionCode == 12; }},
      {"platform", "_main", "'pc'", [] { return Config::platform == "pc"; }},
      {"channel", "", "'google'", [] { return Config::channel == "google"; }},
      {"UseExRes", "true", "false", [] { return !Config::UseExRes; }},
      {"InstallTimeZip", "false", "true", [] { return Config::InstallTimeZip; }},
      {"ABUseManifestHash", "true", "false", [] { return !Config::ABUseManifestHash; }},
      {"ExResPath", "", "'/e/'", [] { return Config::ExResPath == "/e/"; }},
      {"ResPath", "", "'/r/'", [] { return Config::ResPath == "/r/"; }},
      {"DataPath", "", "'/d/'", [] { return Config::DataPath == "/d/"; }},
      {"ResUrl", "", "'http://a/'", [] { return Config::ResUrl == "http://a/"; }},
      {"ExResUrl", "", "'http://b/'", [] { return Config::ExResUrl == "http://b/"; }},
      {"VersionZipUrl", "", "'http://c/'", [] { return Config::VersionZipUrl == "http://c/"; }},
      {"Lan", "Zh_tw", "'Zh_cn'", [] { return Config::Lan == "Zh_cn"; }},
      {"LocalNet", "false", "true", [] { return Config::LocalNet; }},
      {"StreamingAssetsPath", "", "'/s/'", [] { return Config::StreamingAssetsPath == "/s/"; }},
      {"StreamingExAssetsPath", "", "'/x/'", [] { return Config::StreamingExAssetsPath == "/x/"; }},
      {"PlayGameTime", "0", "2.9", [] { return Config::PlayGameTime == 2; }},
      {"UseAssetBundle", "false", "true", [] { return Config::UseAssetBundle(); }},
  };
  // The default has to be read before the assignment replaces it. Reading goes through Lua and the
  // written value is checked in C++, so a row covers both directions of the binding.
  for (const auto& c : cases) {
    const std::string var = std::string("Config.") + c.name;
    EXPECT_EQ(Eval(*state, var), c.before) << c.name;
    state->DoString(var + " = " + c.value);
    EXPECT_TRUE(c.applied()) << c.name;
  }
}

TEST_F(ConfigWrapTest, ConversionsAndTheConstructorFollowTheConvention) {
  Bind(*state, &ConfigWrap::Register);
  EXPECT_EQ(Eval(*state, "tostring(Config.New())"), "Config");
  EXPECT_EQ(Eval(*state, "Config.New(1)"), "error: invalid arguments to ctor method: Config.New");
  // An assignment is a statement and cannot follow `return`, so it is wrapped in a function that
  // is called at once. The messages are matched as substrings because other text may surround
  // them.
  EXPECT_THAT(Eval(*state, "(function() Config.LuaEncrypt = nil end)()"), HasSubstr("boolean expected, got nil"));
  EXPECT_THAT(Eval(*state, "(function() Config.VersionCode = 'x' end)()"), HasSubstr("number expected, got string"));
  // A number is accepted for a text variable and stored as its text, 5 becoming "5", while 'x' for
  // a number was refused above. Setting channel gives the next check a value that the refused nil
  // must leave alone.
  state->DoString("Config.Lan = 5 Config.channel = 'c'");
  EXPECT_EQ(Config::Lan, "5");
  // A text variable cannot be absent: nil is refused and the value stays.
  EXPECT_THAT(Eval(*state, "(function() Config.channel = nil end)()"), HasSubstr("string expected, got nil"));
  EXPECT_EQ(Config::channel, "c");
  // 142 also shows that the refused 'x' did not change VersionCode.
  EXPECT_EQ(Eval(*state, "Config.New().VersionCode"), "142");  // statics read through objects too
}

// A start module whose functions note what reaches them.
const char* kStart = R"lua(
notes = {}
function Note(...) notes[#notes + 1] = table.concat({'note', ...}, ':') end
function dumpstack(e) return 'handled: ' .. tostring(e) end
function Boom() error('boom', 0) end
function ErrorLog(text, extra) notes[#notes + 1] = 'log:' .. text end
function AppearEvent(obj, code) if code ~= 6 then notes[#notes + 1] = 'appear:' .. code end end
function OnApplicationQuit() end
)lua";

class LuaManagerWrapTest : public HostTest {
 protected:
  // The scripts are in place before the manager is made, and the binding is registered before the
  // frame after which IsInit must be true. The caller has to keep the returned pointer for as long
  // as it uses the state behind it.
  std::shared_ptr<LuaManager> Started() {
    InstallScripts(kStart);
    auto m = MakeLuaManager();
    Bind(*m->luaState(), &LuaManagerWrap::Register);
    player_->RunFrame();
    EXPECT_TRUE(LuaManager::IsInit);
    return m;
  }
  // Commas separate calls and colons separate arguments: "note:a:2" is one call with two
  // arguments, and an empty result means that no function noted anything.
  std::string Notes(lua::LuaState& s) { return Eval(s, "table.concat(notes, ',')"); }
};

// The forms are a name alone, a function with an argument table, and a name with an argument
// table. The table is unpacked, so {'a', 2} reaches Note as two arguments.
TEST_F(LuaManagerWrapTest, CallFunctionTakesItsThreeForms) {
  auto m = Started();
  lua::LuaState& s = *m->luaState();
  const struct {
    const char* call;
    const char* notes;
  } cases[] = {
      {"LuaManager.CallFunction('Note')", "note"},
      {"LuaManager.CallFunction(Note, {'a', 2})", "note:a:2"},
      {"LuaManager.CallFunction('Note', {'b'})", "note:b"},
      {"LuaManager.CallFunction(nil, nil)", ""},      // the function form: nothing to call
      {"LuaManager.CallFunction(nil, {'c'})", ""},    // likewise
      {"LuaManager.CallFunction('Missing', {})", ""}, // no such global: nothing happens
  };
  for (const auto& c : cases) {
    // Emptied for each row, so that Notes shows the calls of that row alone.
    s.DoString("notes = {}");
    EXPECT_EQ(Eval(s, c.call), "nil") << c.call;
    EXPECT_EQ(Notes(s), c.notes) << c.call;
  }
  EXPECT_EQ(Eval(s, "LuaManager.CallFunction(1, 2)"), "error: invalid arguments to method: LuaManager.CallFunction");
  EXPECT_EQ(Eval(s, "LuaManager.CallFunction()"), "error: invalid arguments to method: LuaManager.CallFunction");
  // Boom raises its error with level 0, which adds no source position, and the start module's
  // dumpstack puts "handled: " in front of it.
  EXPECT_THAT(Eval(s, "LuaManager.CallFunction('Boom', {})"), HasSubstr("handled: boom"));
  // Neither the refused calls nor the failing one may leave values on the Lua stack.
  EXPECT_EQ(s.GetTop(), 0);
}

TEST_F(LuaManagerWrapTest, StaticMembersAndVariables) {
  auto m = Started();
  lua::LuaState& s = *m->luaState();
  // rawequal compares identity without metamethods, so a wrapper around Note would fail here.
  EXPECT_EQ(Eval(s, "rawequal(LuaManager.GetFunction('Note'), Note)"), "true");
  EXPECT_EQ(Eval(s, "LuaManager.GetFunction('Missing')"), "nil");
  EXPECT_EQ(Eval(s, "type(LuaManager.getTop())"), "number");
  EXPECT_EQ(Eval(s, "LuaManager.Test()"), "nil");
  // The earlier muting is remembered and put back, so the traceback stays quiet without changing
  // the setting for later tests. The text still reaches ErrorLog in the start module, which notes
  // it behind "log:".
  const bool muted = engine::Debug::muted();
  engine::Debug::set_muted(true);
  s.DoString("notes = {} LuaManager.LogTraceback()");
  engine::Debug::set_muted(muted);
  EXPECT_THAT(Notes(s), HasSubstr("log:Error stack traceback:"));

  // The cache as a table of name -> function, both ways.
  EXPECT_EQ(Eval(s, "rawequal(LuaManager.mLuaFunctionList.Note, Note)"), "true");
  // No global is called Alias, so GetFunction can find it through the assigned cache alone.
  s.DoString("LuaManager.mLuaFunctionList = {Alias = Note}");
  EXPECT_EQ(LuaManager::mLuaFunctionList().count("Alias"), 1u);
  EXPECT_EQ(Eval(s, "rawequal(LuaManager.GetFunction('Alias'), Note)"), "true");
  // One value that is not a function is enough to refuse the whole table.
  EXPECT_THAT(Eval(s, "(function() LuaManager.mLuaFunctionList = {Alias = 1} end)()"),
              HasSubstr("map<string,function> expected, got table"));

  EXPECT_EQ(Eval(s, "LuaManager.IsInit"), "true");
  s.DoString("LuaManager.IsInit = false");
  EXPECT_FALSE(LuaManager::IsInit);
  EXPECT_EQ(Eval(s, "tostring(LuaManager.mLua)"), "LuaState");
  // Reading the variable twice must give the same Lua object, not two wrappers that merely compare
  // equal.
  EXPECT_EQ(Eval(s, "rawequal(LuaManager.mLua, LuaManager.mLua)"), "true");
  EXPECT_EQ(Eval(s, "(function() LuaManager.mLua = 1 end)()"),
            "error: field or property mLua of class LuaManager is read-only");
}

TEST_F(LuaManagerWrapTest, TheComponentIsAnEngineObjectForScripts) {
  auto m = Started();
  lua::LuaState& s = *m->luaState();
  // PushObject leaves the object on the stack, and lua_setglobal takes it off while naming it.
  lua::PushObject(s.L(), m);
  lua_setglobal(s.L(), "mgr");
  EXPECT_EQ(Eval(s, "tostring(mgr)"), "LuaManager (LuaManager)");
  EXPECT_EQ(Eval(s, "LuaManager.__eq(mgr, mgr) and not LuaManager.__eq(mgr, nil)"), "true");
  // Called with a dot instead of a colon, the method gets no object, hence '0' arguments.
  EXPECT_EQ(Eval(s, "mgr.Destroy()"), "error: no overload for method takes '0' arguments");
  // Destroy runs the shut-down; the state closes once this chunk returns.
  s.DoString("notes = {} mgr:Destroy()");
  // The state behind s is gone by now, so this check uses the static accessor and not Eval.
  EXPECT_EQ(LuaManager::mLua(), nullptr);
}

}  // namespace
}  // namespace kvl::test
