/*
 * Runs LuaResLoader both inside a Lua state and on its own, to check how a module name becomes a
 * file path, how scrambled scripts are read, which chunk name a script gets and what a missing
 * file raises. The fixture points luaResDir at a temporary folder and installs the loader in the
 * state, so Require reads what WriteChunk has just written.
 */
#include "HostFixture.h"
#include "core/EncryptUtil.h"
#include "host/LuaResLoader.h"
#include "platform/lua/LuaException.h"
#include "platform/lua/LuaState.h"

namespace kvl::test {
namespace {

class LoaderTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    dir_ = root_ / "lua";
    lua::LuaConst::luaResDir() = dir_.string();
    state_.OpenLibs();
    state_.SetLoader(&loader_);
  }
  void WriteChunk(const std::string& rel, const std::string& text, bool scrambled) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    // Changes the bytes in place, so the file written next already holds the scrambled form.
    if (scrambled) EncryptUtil::Encrypt(bytes, EncryptUtil::ScriptKey());
    WriteText(dir_ / rel, std::string(bytes.begin(), bytes.end()));
  }
  std::string Global(const char* name) { return state_.GetGlobal(name).Get<std::string>(); }

  fs::path dir_;
  // Declared before state_ and so destroyed after it, because the state keeps a pointer to the
  // loader.
  LuaResLoader loader_;
  lua::LuaState state_;
};

TEST_F(LoaderTest, ModulePathsAndByteShift) {
  struct Case { bool encrypt; bool scrambledOnDisk; const char* module; const char* file; };
  const Case cases[] = {
      {true, true, "a.b", "a/b.lua"},
      {true, true, "LuaScript.start", "LuaScript/start.lua"},
      {false, false, "plain", "plain.lua"},
      {false, false, "x.y.z", "x/y/z.lua"},
  };
  for (const Case& c : cases) {
    // The switch must agree with the form on disk. Each chunk stores its own module name, so a
    // wrong file or a stale global shows up.
    Config::LuaEncrypt = c.encrypt;
    WriteChunk(c.file, std::string("loaded = '") + c.module + "'", c.scrambledOnDisk);
    state_.Require(c.module);
    EXPECT_EQ(Global("loaded"), c.module);
  }
}

TEST_F(LoaderTest, ChunkNamesFollowTheDebuggerSwitch) {
  Config::LuaEncrypt = false;
  WriteChunk("m/n.lua", "src = debug.getinfo(1, 'S').source", false);
  lua::LuaConst::openLuaDebugger = false;
  state_.Require("m.n");
  EXPECT_EQ(Global("src"), "@m/n");
  // Require does not reload a module found in package.loaded, so without this src would stay
  // "@m/n".
  state_.DoString("package.loaded['m.n'] = nil");
  lua::LuaConst::openLuaDebugger = true;
  state_.Require("m.n");
  EXPECT_EQ(Global("src"), "@" + (dir_ / "m/n.lua").string());
}

TEST_F(LoaderTest, MissingChunkRaisesWithItsPath) {
  try {
    state_.DoString("require 'no.such'");
    FAIL() << "no error";
  } catch (const lua::LuaException& e) {
    EXPECT_NE(std::string(e.what()).find("File Not Exists!path:" + (dir_ / "no/such.lua").string()),
              std::string::npos) << e.what();
  }
  // The failed require must leave nothing on the Lua stack.
  EXPECT_EQ(state_.GetTop(), 0);
}

TEST_F(LoaderTest, ReadFileRules) {
  Config::LuaEncrypt = false;
  WriteChunk("f.lua", "x", false);
  EXPECT_EQ(loader_.ReadFile("f").size(), 1u);
  EXPECT_EQ(loader_.ReadFile("f.lua").size(), 1u);
  EXPECT_EQ(loader_.ReadFile((dir_ / "f").string()).size(), 1u);  // rooted: used as given
  EXPECT_THROW(loader_.ReadFile("/nowhere/f"), lua::LuaException);
  EXPECT_TRUE(loader_.ReadResourceFile("f").empty());
  // A rooted name comes back unchanged, while a relative one yields the list of places tried.
  EXPECT_EQ(loader_.FindFileError("/abs/x.lua"), "/abs/x.lua");
  EXPECT_EQ(loader_.FindFileError("q.lua"),
            "\n\tno file './Resources/q.lua'\n\tno file '" + dir_.string() + "/q.lua'");
}

}  // namespace
}  // namespace kvl::test
