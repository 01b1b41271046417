#pragma once
// A fresh engine player, settings and content folder for each host test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "host/Config.h"
#include "host/LuaManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Player.h"
#include "platform/lua/LuaConst.h"
#include "support/TempDir.h"

namespace kvl::test {

namespace fs = std::filesystem;

inline void WriteText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    player_ = std::make_unique<engine::Player>(engine::PlayerOptions{.virtualClock = true});
    Config::Reset();
    lua::LuaConst::Reset();
    LuaManager::ResetForTest();
    engine::Application::set_persistentDataPath((root_ / "persistent").string());
    engine::Application::set_dataPath((root_ / "install" / "kvlhost_Data").string());
  }
  void TearDown() override {
    player_.reset();
    LuaManager::ResetForTest();
  }

  // A chunk folder holding the binding runtime's own chunks and the given start module.
  void InstallScripts(const std::string& startLua) {
    Config::LuaEncrypt = false;
    Config::DataPath = (root_ / "data").string() + "/";
    const fs::path lua = root_ / "lua";
    fs::create_directories(lua);
    fs::copy(fs::path(KVL_SOURCE_DIR) / "src/platform/lua/chunks", lua,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    WriteText(lua / "LuaScript" / "start.lua", startLua);
    lua::LuaConst::luaResDir() = lua.string();
  }

  // Builds the game scene's controller on a new object; its state exists at once.
  std::shared_ptr<LuaManager> MakeLuaManager() {
    auto go = engine::GameObject::Create("LuaManager");
    return go->AddComponent<LuaManager>();
  }

  TempDir tmp_{"kvlhost-test"};
  fs::path root_{tmp_.path()};
  std::unique_ptr<engine::Player> player_;
};

}  // namespace kvl::test
