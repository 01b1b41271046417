// The collector around a tree build: it rests while the tree is built and runs
// again afterwards, unless it was stopped before.
#include <gtest/gtest.h>

#include <lua.hpp>

#include "platform/engine/Application.h"
#include "platform/engine/Player.h"
#include "platform/lua/LuaTestSupport.h"
#include "script/registry/LuaBinder.h"
#include "support/TempDir.h"

namespace kvl::test {
namespace {

TEST(BindCollector, RunsAfterTheTreeAsItDidBefore) {
  kvl::test::TempDir tmp{"kvl-collector"};
  engine::Application::set_persistentDataPath(tmp.path());
  engine::Player player{engine::PlayerOptions{.virtualClock = true}};
  for (const bool running : {true, false}) {
    auto state = lua::test::NewState();
    lua_State* L = state->L();
    if (!running) lua_gc(L, LUA_GCSTOP, 0);
    LuaBinder::Bind(*state);
    EXPECT_EQ(lua_gc(L, LUA_GCISRUNNING, 0) != 0, running);
    // A collection keeps the whole tree: nothing Bind made was left unreachable.
    const int before = lua_gc(L, LUA_GCCOUNT, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_GT(lua_gc(L, LUA_GCCOUNT, 0), before * 9 / 10);
    state->DoString("assert(engine.UI.Button and GameObject and int64)");
  }
}

}  // namespace
}  // namespace kvl::test
