// The way into the main state without the host: any client's state can be attached.
#include "script/core/ScriptHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "platform/base/ThreadId.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Player.h"
#include "platform/lua/LuaFileLoader.h"
#include "platform/lua/LuaState.h"
#include "platform/lua_engine/LuaClient.h"
#include "script/core/BehaviourScript.h"
#include "script/core/LuaEventType.h"

namespace kvl::test {
namespace {

// A client of the binding layer alone: the runtime chunk from the layer's folder.
class PlainClient : public lua::LuaClient {
 protected:
  // Points the loader at the chunk folder in the source tree through an absolute path built from
  // KVL_SOURCE_DIR, so the test doesn't depend on the directory it is started from.
  std::unique_ptr<lua::LuaFileLoader> InitLoader() override {
    auto loader = std::make_unique<lua::LuaFileLoader>();
    loader->searchPaths = {std::string(KVL_SOURCE_DIR) + "/src/platform/lua/chunks"};
    return loader;
  }
};

// What the host does: attach a client's state on this thread, and run the queue.
struct Host : ScriptHost {
  // Sets the two statics together: with the client in place mLua() answers with its state, and the
  // recorded thread id makes this thread the one whose calls run at once. Calls from any other
  // thread are queued.
  static void Attach(lua::LuaClient* client) {
    instance_ = client;
    StartThreadId = base::CurrentThreadId();
  }
  using ScriptHost::RunOneQueued;
};

// A forwarder that reports a text.
class Reporter : public BehaviourScript {
 public:
  void Report(int code, const std::string& text) { SendText(code, text); }
};

// Note adds one entry to log per call, arguments joined by spaces and entries by commas, so
// Note('a', 1) then Note('b') leaves 'a 1,b'. The text therefore shows the order of calls as well
// as their values, and nil arguments are kept as 'nil'.
const char* kScript = R"lua(
log = ''
function Note(...)
  local parts = {}
  for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
  log = log .. (log == '' and '' or ',') .. table.concat(parts, ' ')
end
function AppearEvent(obj, code, ...) Note('appear', obj, code, ...) end
)lua";

class ScriptHostTest : public ::testing::Test {
 protected:
  // The attached client and the queue are static, so they are cleared on both sides of each test;
  // otherwise one test's calls would be counted in the next.
  void SetUp() override { ScriptHost::ResetForTest(); }
  void TearDown() override { ScriptHost::ResetForTest(); }

  std::shared_ptr<PlainClient> Client() {
    object_ = engine::GameObject::Create("host");
    auto client = object_->AddComponent<PlainClient>();
    client->luaState()->DoString(kScript);
    return client;
  }
  static std::string Log(PlainClient& client) { return client.luaState()->GetGlobal("log").Get<std::string>(); }

  engine::Player player_{engine::PlayerOptions{.virtualClock = true, .fixedDelta = 0.05, .maxFrames = {}}};
  std::shared_ptr<engine::GameObject> object_;
};

TEST_F(ScriptHostTest, CallsRunInTheAttachedStateOnItsThreadAndWaitElsewhere) {
  auto client = Client();
  ScriptHost::CallFunction("Note", {lua::Value("early")});  // nothing attached: queued
  EXPECT_EQ(ScriptHost::mLua(), nullptr);
  EXPECT_FALSE(ScriptHost::GetFunction("Note").IsAlive());
  EXPECT_EQ(ScriptHost::QueueLength(), 1u);

  Host::Attach(client.get());
  EXPECT_EQ(ScriptHost::mLua(), client->luaState());
  const lua::LuaFunction note = ScriptHost::GetFunction("Note");
  ASSERT_TRUE(note.IsAlive());
  EXPECT_EQ(ScriptHost::mLuaFunctionList().count("Note"), 1u);
  // Runs at once, ahead of the queued "early" call, which is why the log starts with "now 1".
  ScriptHost::CallFunction(note, {lua::Value("now"), lua::Value(1.0)});
  EXPECT_EQ(Log(*client), "now 1");

  std::thread worker([&] {
    ScriptHost::CallFunction(note, {lua::Value("by function")});
    ScriptHost::CallFunction("Note", {lua::Value("by name")});
    EXPECT_TRUE(ScriptHost::GetFunction("Note").IsAlive());  // from the cache
    EXPECT_FALSE(ScriptHost::GetFunction("AppearEvent").IsAlive());  // never looked up
  });
  // The join must come before the log and the queue are read. The length is then 3: "early" and
  // the worker's two calls, none of which has run.
  worker.join();
  EXPECT_EQ(Log(*client), "now 1");
  EXPECT_EQ(ScriptHost::QueueLength(), 3u);
  // Each turn runs one queued call, oldest first, until false reports an empty queue.
  while (Host::RunOneQueued()) {
  }
  EXPECT_EQ(Log(*client), "now 1,early,by function,by name");
}

TEST_F(ScriptHostTest, BehaviourScriptsReportThroughTheAttachedState) {
  auto client = Client();
  auto reporter = object_->AddComponent<Reporter>();
  reporter->Report(LuaEventType::Multilanguage, "before");  // no AppearEvent to be found yet
  Host::Attach(client.get());
  reporter->Report(LuaEventType::Multilanguage, "after");
  // The nil is AppearEvent's obj argument and 125 the event code; the report made before attaching
  // leaves no entry.
  EXPECT_EQ(Log(*client), "appear nil 125 after");
}

TEST_F(ScriptHostTest, AClosedStateTakesNoCalls) {
  auto client = Client();
  Host::Attach(client.get());
  // Taken while the state is open, so that a handle which outlives its state is tried below as
  // well as a plain name.
  const lua::LuaFunction note = ScriptHost::GetFunction("Note");
  client->Destroy();
  EXPECT_EQ(ScriptHost::mLua(), nullptr);
  EXPECT_FALSE(note.IsAlive());
  // Unlike a call made before any client is attached, which waits in the queue, calls after the
  // close are dropped by name and by handle alike.
  ScriptHost::CallFunction("Note", {lua::Value("late")});
  ScriptHost::CallFunction(note, {lua::Value("late")});
  EXPECT_EQ(ScriptHost::QueueLength(), 0u);
}

}  // namespace
}  // namespace kvl::test
