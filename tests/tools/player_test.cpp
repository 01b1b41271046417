// The content tool and the player, run as a user runs them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>

#include "core/EncryptUtil.h"
#include "host/Config.h"
#include "support/SilentListener.h"
#include "support/Shell.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

using kvl::test::Outcome;
using kvl::test::Shell;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    src_ = root_ / "src";
    install_ = root_ / "install";
    fs::create_directories(src_ / "LuaScript");
  }
  // The game's start module, behind a pre-game module that goes straight to the game scene.
  void WriteStart(const std::string& lua) {
    std::ofstream(src_ / "LuaScript" / "start.lua") << lua;
    fs::create_directories(src_ / "LuaScript" / "BeforeGame");
    std::ofstream(src_ / "LuaScript" / "BeforeGame" / "PreGamePanel.lua")
        << "local n = 0\nfunction Update() n = n + 1; if n == 1 then engine.SceneManagement.SceneManager.LoadSceneAsync(2) end end\n";
  }
  Outcome Install(const std::string& options = "") {
    return Shell(std::string(KVL_BIN_DIR) + "/kvl-content install " + src_.string() + " " + install_.string() + " " +
                 options);
  }
  Outcome Play(const std::string& args) {
    return Shell(std::string(KVL_BIN_DIR) + "/kvlhost --install " + install_.string() + " " + args);
  }
  kvl::test::TempDir tmp_{"kvlhost-player"};
  fs::path root_{tmp_.path()}, src_, install_;
};

TEST_F(PlayerTest, ContentToolScramblesChunksAndWritesTheVersion) {
  const std::string lua = "print('hi')\n-- é ü\n";
  WriteStart(lua);
  ASSERT_EQ(Install().status, 0);
  EXPECT_EQ(ReadAll(install_ / "res" / "Version.php"), std::to_string(kvl::Config::VersionCode));
  std::string stored = ReadAll(install_ / "res" / "lua" / "LuaScript" / "start.lua");
  ASSERT_EQ(stored.size(), lua.size());
  EXPECT_NE(stored, lua);
  std::vector<uint8_t> bytes(stored.begin(), stored.end());
  kvl::EncryptUtil::Decrypt(bytes, kvl::EncryptUtil::ScriptKey());
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), lua);
  EXPECT_TRUE(fs::exists(install_ / "res" / "lua" / "kvl" / "runtime.lua"));
}

TEST_F(PlayerTest, BootsTheStartModuleAndQuitsWhenTheScriptAsks) {
  WriteStart(R"(
    local n = 0
    function dumpstack(e) return tostring(e) end
    function AppearEvent(obj, code)
      if code == 6 then
        n = n + 1
        if n == 3 then Application.Quit() end
      elseif code == 18 then print("destroy event") end
    end
    function OnApplicationQuit() print("quit after " .. n) end
    print("started")
  )");
  ASSERT_EQ(Install().status, 0);
  Outcome r = Play("--fast");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("started"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("destroy event"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("quit after 3"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(install_ / "_Temp0"));
}

// The player's states take Lua functions and callback objects for events and core callbacks.
TEST_F(PlayerTest, CallbackObjectsReachEventsAndCoreMembers) {
  WriteStart(R"(
    function dumpstack(e) return tostring(e) end
    function AppearEvent(o, c) if c == 6 then Application.Quit() end end
    local seen = {}
    local slider = engine.UI.Slider.SliderEvent.New()
    slider:AddListener(function(v) seen[#seen + 1] = "function " .. v end)
    slider:AddListener(engine.Events.EventAction_float(function(v) seen[#seen + 1] = "object " .. v end))
    slider:Invoke(0.5)
    GameUtil.Test(base.Action(function() seen[#seen + 1] = "test" end))
    local ok, err = pcall(QzSocket.SetTimeout, 1, 5)
    seen[#seen + 1] = err:match("base%.Action expected, got number") or err
    print("seen: " .. table.concat(seen, ", "))
  )");
  ASSERT_EQ(Install().status, 0);
  Outcome r = Play("--fast --frames 100");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("seen: function 0.5, object 0.5, test, base.Action expected, got number"), std::string::npos)
      << r.out;
}

// OnApplicationQuit still reaches the host: the main state, global lookups and calls.
TEST_F(PlayerTest, QuitRunsWithTheMainStateAlive) {
  WriteStart(R"(
    function dumpstack(e) return tostring(e) end
    function AppearEvent(o, c) if c == 6 then Application.Quit() end end
    function Save(what) print("saved " .. what) end
    function OnApplicationQuit()
      print("state " .. tostring(LuaManager.mLua ~= nil))
      print("lookup " .. type(LuaManager.GetFunction("Save")))
      LuaManager.CallFunction("Save", {"by name"})
      LuaManager.CallFunction(Save, {"by function"})
    end
  )");
  ASSERT_EQ(Install().status, 0);
  Outcome r = Play("--fast --frames 100");
  EXPECT_EQ(r.status, 0) << r.out;
  for (const char* line : {"state true", "lookup function", "saved by name", "saved by function"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
}

// A script error at the destroy event is logged; the rest of the shut-down runs once.
TEST_F(PlayerTest, FailingDestroyEventDoesNotCutTheShutDownShort) {
  WriteStart(R"(
    function dumpstack(e) return tostring(e) end
    function AppearEvent(o, c)
      if c == 6 then Application.Quit()
      elseif c == 18 then print("destroy event") error("refused at 18") end
    end
    function OnApplicationQuit() print("quit ran") end
  )");
  ASSERT_EQ(Install().status, 0);
  Outcome r = Play("--fast --frames 100");
  EXPECT_EQ(r.status, 0) << r.out;
  const size_t first = r.out.find("destroy event");
  ASSERT_NE(first, std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("destroy event", first + 1), std::string::npos) << "18 sent twice\n" << r.out;
  EXPECT_NE(r.out.find("refused at 18"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("quit ran", first), std::string::npos) << r.out;
}

TEST_F(PlayerTest, ExitStatusIsTheCodeTheScriptsQuitWith) {
  struct Case {
    const char* quit;
    int status;
  } cases[] = {{"Application.Quit()", 0}, {"Application.Quit(3)", 3}, {"Application.Quit(300)", 1},
               {"Application.Quit(-1)", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quit);
    WriteStart(std::string("function dumpstack(e) return tostring(e) end\n"
                           "function AppearEvent(o, c) if c == 6 then ") + c.quit + " end end\n");
    ASSERT_EQ(Install().status, 0);
    Outcome r = Play("--fast --frames 100");
    ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
    EXPECT_EQ(WEXITSTATUS(r.status), c.status) << r.out;
  }
}

TEST_F(PlayerTest, FirstRunUnpacksThePackagedArchiveThroughTheBootScene) {
  WriteStart("function dumpstack(e) return tostring(e) end\n"
             "function AppearEvent(o, c) if c == 6 then Application.Quit() end end\n"
             "print('game started')");
  ASSERT_EQ(Install("--first-run").status, 0);
  EXPECT_TRUE(fs::exists(install_ / "kvlhost_Data" / "StreamingAssets" / "data.zip"));
  EXPECT_FALSE(fs::exists(install_ / "res"));
  Outcome r = Play("--fast --frames 2000000");  // quits at the first game frame
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("game started"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(install_ / "res" / "Version.php"));
  EXPECT_FALSE(fs::exists(install_ / "res" / "data.zip"));
}

TEST_F(PlayerTest, FrameLimitEndsARunThatNeverQuits) {
  WriteStart("function dumpstack(e) return tostring(e) end\nfunction OnApplicationQuit() print('closed') end");
  ASSERT_EQ(Install().status, 0);
  Outcome r = Play("--fast --frames 5");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("closed"), std::string::npos) << r.out;
}

// --until-scene NAME ends the run after the first frame of that scene, as a quit would: the
// quit callbacks run, and a code the scripts quit with in that frame stays the exit status.
TEST_F(PlayerTest, UntilSceneEndsTheRunAfterThatScenesFirstFrame) {
  struct Case {
    const char* scene;
    const char* startQuits;
    int status;
    const char* seen;
    bool gameStarted;
  } cases[] = {
      {"Game", "", 0, "quit after 1 updates", true},
      {"Game", "Application.Quit(3)", 3, "quit after 1 updates", true},
      {"Boot", "", 0, "", false},
      {"Lobby", "", 2, "unknown scene Lobby", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " " + c.startQuits);
    WriteStart(std::string("function dumpstack(e) return tostring(e) end\nlocal n = 0\n"
                           "function AppearEvent(o, c) if c == 6 then n = n + 1 end end\n"
                           "function OnApplicationQuit() print('quit after ' .. n .. ' updates') end\n"
                           "print('game started')\n") +
               c.startQuits + "\n");
    ASSERT_EQ(Install().status, 0);
    Outcome r = Play(std::string("--fast --until-scene ") + c.scene);  // no frame limit
    ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
    EXPECT_EQ(WEXITSTATUS(r.status), c.status) << r.out;
    EXPECT_NE(r.out.find(c.seen), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("game started") != std::string::npos, c.gameStarted) << r.out;
  }
}

TEST_F(PlayerTest, BadArgumentsAndMissingContentAreClearErrors) {
  EXPECT_NE(Shell(std::string(KVL_BIN_DIR) + "/kvlhost").status, 0);
  EXPECT_NE(Play("--platform toaster").out.find("unknown platform"), std::string::npos);
  fs::create_directories(install_);
  Outcome r = Play("--fast --frames 100000");  // nothing installed or packaged
  EXPECT_NE(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("no content in " + install_.string() + " for the desktop persona"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("kvlhost_Data/StreamingAssets/data.zip"), std::string::npos) << r.out;
}

// Reports are fire-and-forget: a report endpoint that accepts and never answers does not
// hold the exit for the transfer's time-out (the run would be stopped long before it).
TEST_F(PlayerTest, QuitIsNotHeldByAReportThatNeverGetsAnAnswer) {
  const kvl::test::SilentListener listener;
  std::ofstream(src_ / "LuaScript" / "start.lua")
      << "function dumpstack(e) return tostring(e) end\n"
         "function AppearEvent(o, c) if c == 6 then Application.Quit() end end\n";
  fs::create_directories(src_ / "LuaScript" / "BeforeGame");
  std::ofstream(src_ / "LuaScript" / "BeforeGame" / "PreGamePanel.lua")
      << "function AppearError() print('appeared') end\nlocal n = 0\n"
         "function Update() n = n + 1\n"
         "  if n == 1 then error('pre-game failure') end\n"
         "  if n == 2 then engine.SceneManagement.SceneManager.LoadSceneAsync(2) end\n"
         "end\n";
  ASSERT_EQ(Install().status, 0);
  Outcome r = Shell("KVL_ERROR_COLLECT_ROOT=https://127.0.0.1:" + listener.Port() +
                    "/ timeout 20 " + std::string(KVL_BIN_DIR) + "/kvlhost --install " + install_.string() +
                    " --fast --frames 1000");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("appeared"), std::string::npos) << r.out;
  EXPECT_TRUE(listener.HasPendingConnection(0)) << "the report went to the silent endpoint";
}

// A folder the boot cannot write: the reason shows on the status line and in the log.  Run
// as an unprivileged user, since root writes anywhere.
TEST_F(PlayerTest, FoldersTheBootCannotWriteSayWhy) {
  WriteStart("function dumpstack(e) return tostring(e) end\n");
  struct Case {
    const char* name;
    bool readOnlyInstall;
    const char* folder;  // the resource folder the boot meets
  } cases[] = {
      {"read-only install folder", true, "res9"},  // no lock file either: the last folder
      {"read-only resource folder", false, "res"},
  };
  for (const Case& c : cases) {
    fs::remove_all(install_);
    ASSERT_EQ(Install("--first-run").status, 0);
    if (!c.readOnlyInstall) {
      kvl::test::TempDir::Chmod(install_, fs::perms::all);
      fs::create_directories(install_ / "res");
      std::ofstream(install_ / "res" / "data.zip") << "left by an earlier run";
      kvl::test::TempDir::Chmod(install_ / "res", fs::perms::owner_read | fs::perms::owner_exec);
    } else {
      kvl::test::TempDir::Chmod(install_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    }
    kvl::test::TempDir::Chmod(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
    const std::string asUser = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    Outcome r = Shell(asUser + KVL_BIN_DIR + "/kvlhost --install " + install_.string() + " --fast --frames 20");
    const std::string why = "Cannot prepare the resource folder " + (install_ / c.folder).string() + "/: Permission denied";
    EXPECT_NE(r.out.find("[boot] " + why), std::string::npos) << c.name << "\n" << r.out;
    EXPECT_NE(r.out.find("[Error] " + why), std::string::npos) << c.name << "\n" << r.out;
    kvl::test::TempDir::Chmod(install_, fs::perms::owner_all);
    if (fs::exists(install_ / "res")) kvl::test::TempDir::Chmod(install_ / "res", fs::perms::owner_all);
  }
}

// Each persona from a packaged install, as `kvl-content install --platform P --first-run`
// lays it out: the first run unpacks the archive (the editor reads its project in place),
// the second starts from the installed content.
struct PersonaCase {
  const char* name;
  const char* resources;  // the installed content, relative to the install folder
  const char* packaged;   // the packaged archive's file; "" when there is none
  bool unpacks;
};
void PrintTo(const PersonaCase& c, std::ostream* os) { *os << c.name; }

class PersonaRun : public PlayerTest, public ::testing::WithParamInterface<PersonaCase> {};

TEST_P(PersonaRun, FirstAndSecondRunReachTheGameScene) {
  const PersonaCase& c = GetParam();
  WriteStart("function dumpstack(e) return tostring(e) end\n"
             "function AppearEvent(o, c) if c == 6 then Application.Quit() end end\n"
             "print('game started')");
  Outcome installed = Install(std::string("--platform ") + c.name + " --first-run");
  ASSERT_EQ(installed.status, 0) << installed.out;
  if (*c.packaged) {
    EXPECT_TRUE(fs::is_regular_file(install_ / c.packaged));
  }
  const std::string version = std::to_string(kvl::Config::VersionCode);
  const fs::path elsewhere = root_ / "elsewhere";  // the folder the player is started in
  fs::create_directories(elsewhere);
  // Whether a run unpacked is told by the start chunk being written again: the status line
  // cannot tell, since the pre-game scripts may replace the progress text within its frame.
  const fs::path startChunk = install_ / c.resources / "lua" / "LuaScript" / "start.lua";
  const auto untouched = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 20);
  for (int run = 1; run <= 2; ++run) {
    if (fs::exists(startChunk)) fs::last_write_time(startChunk, untouched);
    Outcome r = Shell("cd " + elsewhere.string() + " && " + KVL_BIN_DIR + "/kvlhost --install " + install_.string() +
                      " --platform " + c.name + " --fast --frames 100000");
    EXPECT_EQ(r.status, 0) << "run " << run << "\n" << r.out;
    EXPECT_NE(r.out.find("game started"), std::string::npos) << "run " << run << "\n" << r.out;
    ASSERT_TRUE(fs::exists(startChunk)) << "run " << run;
    const bool unpacked = fs::last_write_time(startChunk) != untouched;
    EXPECT_EQ(unpacked, c.unpacks && run == 1) << "run " << run << "\n" << r.out;
    EXPECT_FALSE(fs::exists(install_ / c.resources / "data.zip"));
    if (c.unpacks) {
      EXPECT_EQ(ReadAll(install_ / c.resources / "Version.php"), version);
    }
  }
  // Nothing of the run lands anywhere but the install folder.
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

// The sample game under each persona, as a user runs it (scripts/demo.sh with the test
// game server and the notice endpoint): privacy scene to game scene, every stage passing
// or, where the persona runs no such subsystem (the editors), skipped for that reason.
TEST_P(PersonaRun, PlaysTheSampleGame) {
  const PersonaCase& c = GetParam();
  const std::string build = fs::absolute(fs::path(KVL_BIN_DIR).parent_path()).string();
  Outcome r = Shell("BUILD_DIR=" + build + " DEMO_DIR=" + install_.string() + " " KVL_SOURCE_DIR +
                    "/scripts/demo.sh --fast --platform " + c.name);
  EXPECT_EQ(r.status, 0) << r.out;
  if (c.unpacks) {  // the archive was unpacked and removed (its progress text may be replaced within a frame)
    EXPECT_EQ(ReadAll(install_ / c.resources / "Version.php"), std::to_string(kvl::Config::VersionCode));
    EXPECT_FALSE(fs::exists(install_ / c.resources / "data.zip"));
  }
  EXPECT_NE(r.out.find("[script] LuaScript.start loaded"), std::string::npos) << r.out;
  const size_t summary = r.out.rfind("[demo] summary: ");
  ASSERT_NE(summary, std::string::npos) << r.out;
  const std::string line = r.out.substr(summary, r.out.find('\n', summary) - summary);
  EXPECT_EQ(line.find("failed"), std::string::npos) << line;
  EXPECT_EQ(line.find("not run"), std::string::npos) << line;
  EXPECT_EQ(r.out.find("[Exception]"), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Personas, PersonaRun,
    ::testing::Values(PersonaCase{"desktop", "res", "kvlhost_Data/StreamingAssets/data.zip", true},
                      PersonaCase{"android", "persistent/res", "kvlhost.apk", true},
                      PersonaCase{"iphone", "persistent/res", "kvlhost_Data/Raw/data.zip", true},
                      PersonaCase{"editor", "Assets/Res", "", false},
                      PersonaCase{"editor-bundles", "GameInfo/res", "Assets/StreamingAssets/data.zip", true}),
    [](const ::testing::TestParamInfo<PersonaCase>& tp) {
      std::string name = tp.param.name;
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

}  // namespace
