#pragma once
// Game scripts in the host's own main state: a LuaManager on a fresh player, its state
// bound with the whole module tree, and a start module that records every AppearEvent
// other than the per-frame tick in the global `events` ({obj, code} each).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/HostFixture.h"
#include "platform/lua/LuaState.h"
#include "platform/lua_engine/LuaClient.h"
#include "script/callbacks/DelegateFactory.h"
#include "script/registry/LuaBinder.h"
#include "support/ScriptCases.h"

namespace kvl::test {

inline constexpr const char* kRecordingStart = R"lua(
function dumpstack(e) return debug.traceback(tostring(e), 2) end
events = {}
function AppearEvent(obj, code, ...)
  if code ~= 6 then events[#events + 1] = {obj = obj, code = code, args = {...}} end
end
)lua";

class GameScriptTest : public ScriptCases<HostTest> {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    lua::LuaClient::SetRegistrationHooks(&LuaBinder::Bind, &DelegateFactory::Init);
    InstallScripts(kRecordingStart);
    manager_ = MakeLuaManager();
    player_->RunFrame();  // runs the start module
    ASSERT_TRUE(LuaManager::IsInit);
  }
  void TearDown() override {
    manager_.reset();
    HostTest::TearDown();
    lua::LuaClient::SetRegistrationHooks({}, {});
  }

  lua::LuaState& ScriptState() override { return *manager_->luaState(); }
  // Runs a chunk for its effects; a failure fails the test with the Lua error.
  void Do(const std::string& chunk) { ASSERT_EQ(Run(chunk + "\nreturn 'ok'"), "ok") << chunk; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) player_->RunFrame();
  }

  std::shared_ptr<LuaManager> manager_;
};

}  // namespace kvl::test
