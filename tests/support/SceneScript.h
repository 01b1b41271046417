#pragma once
// A script that builds scene content: a fresh player on the virtual clock and a Lua state
// holding the whole module tree, as the host's states do.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/Player.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/LuaTestSupport.h"
#include "script/callbacks/DelegateFactory.h"
#include "script/registry/LuaBinder.h"
#include "support/ScriptCases.h"

namespace kvl::test {

class SceneScriptTest : public ScriptCases<> {
 protected:
  SceneScriptTest() {
    state_ = lua::test::NewState();
    LuaBinder::Bind(*state_);
    DelegateFactory::Init(*state_);
  }
  ~SceneScriptTest() override {
    if (state_) state_->Close();
  }

  lua::LuaState& ScriptState() override { return *state_; }
  lua::LuaState& state() { return *state_; }
  // Runs a chunk for its effects; a failure fails the test with the Lua error.
  void Do(const std::string& chunk) {
    const std::string got = Run(chunk + "\nreturn 'ok'");
    ASSERT_EQ(got, "ok") << chunk;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) player_.RunFrame();
  }

  engine::Player player_{engine::PlayerOptions{.virtualClock = true}};
  std::unique_ptr<lua::LuaState> state_;
};

}  // namespace kvl::test
