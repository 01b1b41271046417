// The chunk loader: module paths, chunk names, failures reaching require.
#include <gtest/gtest.h>

#include "LuaTestSupport.h"
#include "platform/lua/LuaException.h"

namespace kvl::lua::test {
namespace {

class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These settings are shared by all states and loaders, so a value set by one test would
    // otherwise carry over into the next.
    LuaConst::Reset();
    dir.Write("a/b.lua", "return { name = 'a.b', source = debug.getinfo(1, 'S').source }");
    dir.Write("broken.lua", "return {");
    dir.Write("plain.lua", "plain_loaded = (plain_loaded or 0) + 1 return true");
  }
  // The order of these members matters: the loader is built from the folder's path and the trace's
  // address, and the state from the loader. Destruction runs the other way, so the state goes
  // before the loader it reads through.
  TempDir dir;
  std::vector<std::string> trace;
  RecordingLoader loader{{dir.path()}, &trace};
  std::unique_ptr<LuaState> state = NewState(&loader);

  // The value passes through the Lua global `result`. Only strings come back as they are, so
  // expressions with other results need `tostring`.
  std::string Eval(const std::string& expr) {
    state->DoString("result = " + expr);
    return state->GetGlobal("result").Is<std::string>() ? state->GetGlobal("result").Get<std::string>() : "(not text)";
  }
};

TEST_F(LoaderTest, ModuleNamesBecomeSlashPaths) {
  EXPECT_EQ(Eval("require('a.b').name"), "a.b");
  EXPECT_EQ(trace, (std::vector<std::string>{"read:a/b"}));
  EXPECT_EQ(Eval("tostring(require('a.b') == package.loaded['a.b'])"), "true");
  EXPECT_EQ(trace.size(), 1u) << "a loaded module is not read again";
}

TEST_F(LoaderTest, ChunkNamesFollowTheDebuggerSwitch) {
  const struct {
    bool debugger;
    std::string source;
  } cases[] = {{true, "@" + dir.path() + "/a/b.lua"}, {false, "@a/b"}};
  for (const auto& c : cases) {
    LuaConst::openLuaDebugger = c.debugger;
    // Each case needs a new state, because the old one would return the module it has already
    // loaded, with the earlier chunk name.
    auto fresh = NewState(&loader);
    fresh->DoString("result = require('a.b').source");
    EXPECT_EQ(fresh->GetGlobal("result").Get<std::string>(), c.source);
  }
}

TEST_F(LoaderTest, ReadFailureReachesTheCallerOfRequireWithItsText) {
  // The loader sees the slash form of the name, so 'gone.away' has to be given as "gone/away" to
  // match.
  loader.failName = "gone/away";
  loader.failText = "File Not Exists!path:/somewhere/gone/away.lua";
  EXPECT_EQ(Eval("select(2, pcall(require, 'gone.away'))"), loader.failText);

  try {
    state->Require("gone.away");
    FAIL() << "no error";
  } catch (const LuaException& e) {
    // `rfind` from position 0 tests for a prefix: the exception starts with the loader's text on
    // its own line, and more may follow.
    EXPECT_EQ(std::string(e.what()).rfind(loader.failText + "\n", 0), 0u) << e.what();
  }
  // A failed require must leave the Lua stack as it found it.
  EXPECT_EQ(state->GetTop(), 0);
}

TEST_F(LoaderTest, MissingAndBrokenChunksFailClearly) {
  const struct {
    const char* module;
    const char* needle;
  } cases[] = {
      {"not.there", "module 'not.there' not found"},
      {"not.there", "no chunk 'not/there'"},
      {"broken", "error loading module 'broken'"},
  };
  for (const auto& c : cases) {
    EXPECT_NE(Eval("select(2, pcall(require, '" + std::string(c.module) + "'))").find(c.needle), std::string::npos)
        << c.needle;
  }
}

TEST_F(LoaderTest, EveryChunkComesThroughTheLoaderOnly) {
  // With both search paths empty, Lua's standard file searchers have nowhere to look, so chunks
  // cannot be read past the loader.
  EXPECT_EQ(Eval("package.path .. '|' .. package.cpath"), "|");
  // Our searcher sits right after the preload searcher.
  state->DoString("package.preload['plain'] = function() return 'preloaded' end");
  // The folder holds a plain.lua too, so this result and the empty trace show that the preloaded
  // function wins without any read.
  EXPECT_EQ(Eval("require('plain')"), "preloaded");
  EXPECT_TRUE(trace.empty());
}

TEST_F(LoaderTest, StateLoaderWinsOverTheCurrentOneWhichIsTheNewest) {
  TempDir otherDir;
  otherDir.Write("plain.lua", "return 'other'");
  {
    // Constructing a loader makes it the current one, and the end of this block gives that place
    // back to the fixture's loader. The unbound state is declared later and so is destroyed before
    // the loader it reads through.
    RecordingLoader newest({otherDir.path()});
    EXPECT_EQ(LuaFileLoader::Instance(), &newest);
    EXPECT_EQ(Eval("tostring(require('plain'))"), "true");  // the state's own loader

    auto unbound = NewState();  // reads through the current loader
    unbound->DoString("result = require('plain')");
    EXPECT_EQ(unbound->GetGlobal("result").Get<std::string>(), "other");
  }
  EXPECT_EQ(LuaFileLoader::Instance(), &loader);
}

TEST_F(LoaderTest, DefaultReadFileSearchesFoldersThenLuaResDir) {
  LuaFileLoader plain;
  EXPECT_TRUE(plain.ReadFile("a/b").empty());  // luaResDir does not hold it
  // The folder is looked up on each read, so setting it after the loader was built still takes
  // effect.
  LuaConst::luaResDir() = dir.path();
  EXPECT_FALSE(plain.ReadFile("a/b").empty());
  EXPECT_FALSE(plain.ReadFile("a/b.lua").empty());
  EXPECT_EQ(plain.FullPathOf("a/b"), dir.path() + "/a/b.lua");
  EXPECT_FALSE(plain.ReadFile(dir.path() + "/plain").empty());  // rooted names are read as they are
  plain.searchPaths = {"/nonexistent", dir.path()};
  EXPECT_FALSE(plain.ReadFile("plain").empty());
  // A name found nowhere comes back with only the extension added, not as an empty string.
  EXPECT_EQ(plain.FullPathOf("nope"), "nope.lua");
}

}  // namespace
}  // namespace kvl::lua::test
