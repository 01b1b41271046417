#pragma once
// One run of the player straight into the game scene with a start module of the test's
// own, in a temporary install folder that lasts as long as the fixture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/Shell.h"
#include "support/TempDir.h"

namespace kvl::test {

class GameRunTest : public ::testing::Test {
 protected:
  // Installs `start` as LuaScript.start behind a pre-game module that loads the game scene
  // at once, then runs the player on the virtual clock; `env` prefixes its command.
  Outcome RunGame(const std::string& start, const std::string& env = "") {
    namespace fs = std::filesystem;
    fs::create_directories(src_ / "LuaScript" / "BeforeGame");
    std::ofstream(src_ / "LuaScript" / "BeforeGame" / "PreGamePanel.lua")
        << "local n = 0\nfunction Update() n = n + 1; if n == 1 then "
           "engine.SceneManagement.SceneManager.LoadSceneAsync(2) end end\n";
    std::ofstream(src_ / "LuaScript" / "start.lua") << "function dumpstack(e) return tostring(e) end\n" << start;
    const std::string bin = KVL_BIN_DIR;
    Outcome built = Shell(bin + "/kvl-content install " + src_.string() + " " + install_.string());
    EXPECT_EQ(built.status, 0) << built.out;
    return Shell(env + " " + bin + "/kvlhost --fast --frames 1000 --install " + install_.string());
  }

  TempDir tmp_{"kvl-game-run"};
  std::filesystem::path src_ = std::filesystem::path(tmp_.path()) / "src";
  std::filesystem::path install_ = std::filesystem::path(tmp_.path()) / "install";
};

}  // namespace kvl::test
