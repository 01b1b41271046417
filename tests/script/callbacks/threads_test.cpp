// Callbacks invoked off the main thread reach Lua only through the main-thread
// call queue of the game scene's controller.
#include <thread>

#include "host/HostFixture.h"
#include "platform/lua_engine/LuaClient.h"
#include "script/callbacks/BridgeFixture.h"

namespace kvl::test {
namespace {

const char* kStart = R"lua(
function dumpstack(e) return tostring(e) end
function AppearEvent() end
)lua";

class ThreadsTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    lua::LuaClient::SetRegistrationHooks(nullptr, &StartBridge);
  }
  void TearDown() override {
    lua::LuaClient::SetRegistrationHooks(nullptr, nullptr);
    HostTest::TearDown();
  }
};

TEST_F(ThreadsTest, WorkerThreadCallsRunOnTheMainThreadOnly) {
  InstallScripts(kStart);
  auto m = MakeLuaManager();
  player_->RunFrame();  // start: the main thread is known from here
  lua::LuaState& s = *m->luaState();
  s.DoString(R"(
    hits = ""
    t = {name = "self"}
    plain = base.Action(function() hits = hits .. "p" end)
    withSelf = base.Action_long_long(function(self, done, total) hits = hits .. self.name .. tostring(done) end, t)
    getter = motion.tween.core.Getter_int(function() hits = hits .. "g"; return 7 end)
  )");
  auto get = [&](const char* name) {
    lua_getglobal(s.L(), name);
    lua::ObjectBox* box = lua::ToObjectBox(s.L(), -1);
    lua_pop(s.L(), 1);
    return box;
  };
  const RowType<1> plain = *static_cast<RowType<1>*>(get("plain")->ptr);
  const RowType<84> withSelf = *static_cast<RowType<84>*>(get("withSelf")->ptr);
  const RowType<32> getter = *static_cast<RowType<32>*>(get("getter")->ptr);
  const size_t queued = LuaManager::QueueLength();
  int got = -1;
  std::thread([&] {
    plain();
    withSelf(4, 9);
    got = getter();  // a result cannot wait for the main thread
  }).join();
  EXPECT_EQ(got, 0);
  EXPECT_EQ(s.GetGlobal("hits").Get<std::string>(), "");
  // Queued: the two calls and the warning's log line (the controller forwards it).
  EXPECT_EQ(LuaManager::QueueLength(), queued + 3);
  for (int frame = 0; frame < 10 && LuaManager::QueueLength() > 0; ++frame) player_->RunFrame();
  EXPECT_EQ(s.GetGlobal("hits").Get<std::string>(), "pself4");
  EXPECT_EQ(getter(), 7);  // on the main thread it runs at once
}

}  // namespace
}  // namespace kvl::test
