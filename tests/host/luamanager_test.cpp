/*
 * Drives LuaManager through a simulated player to check how host calls reach Lua. After start,
 * calls on the main thread run at once; others wait in a static queue, from which a frame runs at
 * most one call after its tick, or are dropped. The callbacks in kStart pass notes to Report,
 * which collects them in events_, and the tests compare that list as one string. Further tests
 * cover log forwarding, pause, focus and quit, and which static state outlives a game scene.
 */
#include <thread>

#include "support/CaseName.h"
#include "HostFixture.h"
#include "platform/engine/Debug.h"
#include "platform/engine/SceneManager.h"
#include "platform/lua/LuaState.h"

namespace kvl::test {
namespace {

// Start module recording every host call in `events`.
const char* kStart = R"lua(
local function note(s) Report(s) end
function dumpstack(e) return "handled: " .. tostring(e) end
function AppearEvent(obj, code, ...)
  if code == 6 then note("tick") else note("appear:" .. tostring(obj) .. ":" .. tostring(code)) end
end
function ErrorLog(text, extra) note("errorlog:" .. text .. "|" .. extra) end
function OnApplicationPause() note("pause") end
function OnApplicationFocus() note("focus") end
function OnApplicationQuit() note("quit") end
function Boom() error("boom") end
)lua";

class LuaManagerTest : public HostTest {
 protected:
  // Joins the notes with commas in the order they arrived, so one comparison checks content, order
  // and count: a tick followed by Mark("x") reads "tick,mark:x".
  std::string Events() const {
    std::string all;
    for (const auto& e : events_) all += (all.empty() ? "" : ",") + e;
    return all;
  }
  void ClearEvents() { events_.clear(); }

  // A controller whose state reports every script note into events_.
  std::shared_ptr<LuaManager> Manager() {
    auto m = MakeLuaManager();
    lua_State* L = m->luaState()->L();
    // A plain Lua C function cannot capture variables, so the lambda gets the address of events_
    // through upvalue 1. That address is good only while the fixture lives.
    lua_pushlightuserdata(L, &events_);
    lua_pushcclosure(L, [](lua_State* l) -> int {
      static_cast<std::vector<std::string>*>(lua_touserdata(l, lua_upvalueindex(1)))
          ->push_back(lua_tostring(l, 1));
      return 0;
    }, 1);
    lua_setglobal(L, "Report");
    // Defined before start, so calls can be made before the start module runs.
    m->luaState()->DoString("function Mark(s) Report('mark:' .. tostring(s)) end");
    return m;
  }

  // Starts the main state and runs the first frame's Start.
  std::shared_ptr<LuaManager> Started() {
    // The script has to be in place before the first frame, because that is when Start runs the
    // start module.
    InstallScripts(kStart);
    auto m = Manager();
    // This frame already ticks, so events_ is not empty afterwards. Tests that compare later
    // events call ClearEvents first.
    player_->RunFrame();
    EXPECT_TRUE(LuaManager::IsInit);
    EXPECT_TRUE(LuaManager::CheckThread());
    return m;
  }
  static lua::LuaFunction Fn(const std::string& name) { return LuaManager::GetFunction(name); }

  std::vector<std::string> events_;
};

TEST_F(LuaManagerTest, StartRunsStartModuleAndSetsHandler) {
  auto m = Started();
  ASSERT_NE(LuaManager::mLua(), nullptr);
  EXPECT_GT(LuaManager::mLua()->errorFuncRef(), 0);
  // The handler's result is the error text of a failed protected call.
  try {
    // Boom raises an error, and dumpstack from the start module turns it into text beginning with
    // "handled: ", which is what the host exception must carry.
    LuaManager::CallFunction("Boom", {});
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("handled: "), std::string::npos) << e.what();
  }
  // The failed call must leave the Lua stack balanced, or repeated errors would let it grow.
  EXPECT_EQ(LuaManager::getTop(), 0);
}

TEST_F(LuaManagerTest, MissingDumpstackLeavesHostUninitialised) {
  InstallScripts("function AppearEvent() end");
  auto m = Manager();
  player_->RunFrame();
  // Without dumpstack the start ends before IsInit is set, yet the main thread has already been
  // recorded, so CheckThread still answers true.
  EXPECT_FALSE(LuaManager::IsInit);
  EXPECT_TRUE(LuaManager::CheckThread());
}

TEST_F(LuaManagerTest, WithoutBootTheGameSceneLoadsTheBootScene) {
  InstallScripts(kStart);
  // With the data path cleared, the manager takes it that no boot has run and loads scene 1
  // instead of starting Lua.
  Config::DataPath.clear();
  bool booted = false;
  engine::SceneManager::RegisterScene(1, "Boot", [&] { booted = true; });
  auto m = Manager();
  player_->RunFrame();
  player_->RunFrame();
  EXPECT_TRUE(booted);
  EXPECT_FALSE(LuaManager::IsInit);
  // Here the start is given up before the thread is recorded, unlike in the missing-dumpstack
  // case.
  EXPECT_EQ(LuaManager::StartThreadId, 0u);
}

// The main-thread rule: which calls run at once, which queue, which are dropped.
struct RuleCase {
  const char* name;
  bool beforeStart;
  bool fromWorker;
  int form;  // 0: (function, args)  1: (name)  2: (name, args)
  // Compared only when beforeStart is false; rows that call before start are judged by afterFrame
  // alone.
  const char* afterCall;    // events right after the call (main thread)
  const char* afterFrame;   // events after the next frame
};

class MainThreadRule : public LuaManagerTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(MainThreadRule, Table) {
  const RuleCase& c = GetParam();
  InstallScripts(kStart);
  auto m = Manager();
  // Fetched from the state itself, which gives a live handle before the manager has started.
  lua::LuaFunction mark = m->luaState()->GetFunction("Mark");
  auto call = [&] {
    switch (c.form) {
      case 0: LuaManager::CallFunction(mark, {lua::Value("x")}); break;
      case 1: LuaManager::CallFunction(std::string("OnApplicationFocus")); break;
      default: LuaManager::CallFunction("Mark", {lua::Value("x")}); break;
    }
  };
  // The join makes sure the worker has finished its call before the next frame runs, so the result
  // does not depend on timing.
  auto callFromCase = [&] { if (c.fromWorker) std::thread(call).join(); else call(); };
  if (c.beforeStart) {
    callFromCase();
    player_->RunFrame();  // Start, the first tick, then at most one queued call
  } else {
    player_->RunFrame();
    // Drops the tick of the starting frame, so afterCall sees only what the call itself did.
    ClearEvents();
    callFromCase();
    EXPECT_EQ(Events(), c.afterCall) << c.name;
    ClearEvents();
    player_->RunFrame();
  }
  EXPECT_EQ(Events(), c.afterFrame) << c.name;
}

// A name without arguments is the odd one out: before start it is dropped, while the same name
// with arguments, or a function, is queued. After start a worker's call is queued in every form,
// so the bare name gives "tick,focus" in the next frame.
INSTANTIATE_TEST_SUITE_P(Host, MainThreadRule, ::testing::Values(
    RuleCase{"function before start runs after start", true, false, 0, "", "tick,mark:x"},
    RuleCase{"function from worker before start", true, true, 0, "", "tick,mark:x"},
    RuleCase{"name before start is dropped", true, false, 1, "", "tick"},
    RuleCase{"name with args before start is queued", true, false, 2, "", "tick,mark:x"},
    RuleCase{"function on main thread runs at once", false, false, 0, "mark:x", "tick"},
    RuleCase{"name on main thread runs at once", false, false, 1, "focus", "tick"},
    RuleCase{"name with args on main thread", false, false, 2, "mark:x", "tick"},
    RuleCase{"function from worker queues", false, true, 0, "", "tick,mark:x"},
    RuleCase{"name from worker queues", false, true, 1, "", "tick,focus"},
    RuleCase{"name with args from worker queues", false, true, 2, "", "tick,mark:x"}),
    kvl::test::NameOfCase());

TEST_F(LuaManagerTest, QueuedBeforeStartRunsInFirstFrame) {
  InstallScripts(kStart);
  auto m = Manager();
  LuaManager::CallFunction(m->luaState()->GetFunction("Mark"), {lua::Value("early")});
  LuaManager::CallFunction(std::string("OnApplicationFocus"));  // dropped: not started
  // Two calls were made and one is waiting, which shows that the bare name was dropped at once and
  // not queued.
  EXPECT_EQ(LuaManager::QueueLength(), 1u);
  player_->RunFrame();
  EXPECT_EQ(Events(), "tick,mark:early");
}

TEST_F(LuaManagerTest, WorkerCallsRunOnePerFrameOldestFirst) {
  auto m = Started();
  std::thread([] {
    for (const char* s : {"a", "b", "c"}) LuaManager::CallFunction("Mark", {lua::Value(s)});
  }).join();
  ClearEvents();
  // Three queued calls and four frames: each of the first three runs its tick and then one call,
  // and the fourth has only its tick left.
  for (int i = 0; i < 4; ++i) player_->RunFrame();
  EXPECT_EQ(Events(), "tick,mark:a,tick,mark:b,tick,mark:c,tick");
}

TEST_F(LuaManagerTest, WorkerLookupReadsOnlyTheCache) {
  auto m = Started();
  lua::LuaFunction seen;
  std::thread([&] { seen = LuaManager::GetFunction("Mark"); }).join();
  EXPECT_FALSE(seen.IsAlive());  // never looked up on the main thread yet
  // This lookup on the main thread fills the cache, which is why the same lookup from a worker
  // succeeds afterwards.
  EXPECT_TRUE(Fn("Mark").IsAlive());
  std::thread([&] { seen = LuaManager::GetFunction("Mark"); }).join();
  EXPECT_TRUE(seen.IsAlive());
}

TEST_F(LuaManagerTest, LogLinesReachErrorLog) {
  auto m = Started();
  ClearEvents();
  engine::Debug::Write(engine::LogType::Warning, "x", "s");
  engine::Debug::Write(engine::LogType::Log, "plain", "s");
  engine::Debug::Write(engine::LogType::Assert, "assert", "s");
  // Of the three lines only the warning is forwarded. Its type, message and stack arrive as one
  // text, "Warning x", newline, "s", and the bar is added by the script's own note.
  EXPECT_EQ(Events(), "errorlog:Warning x\ns|");
}

TEST_F(LuaManagerTest, FailingErrorLogDoesNotRecurse) {
  // The later definition replaces the ErrorLog in kStart, so each forwarded line now fails inside
  // the script.
  InstallScripts(std::string(kStart) + "\nfunction ErrorLog() error('bad log') end\n");
  auto m = Manager();
  player_->RunFrame();
  engine::Debug::set_muted(true);
  engine::Debug::LogError("first");  // ErrorLog fails; the failure is not forwarded again
  engine::Debug::set_muted(false);
  // Getting here is the check: if the failure were forwarded to ErrorLog again, the calls would
  // nest without end and LogError would not return.
  SUCCEED();
}

TEST_F(LuaManagerTest, PauseAndFocusAfterStartOnly) {
  InstallScripts(kStart);
  auto m = Manager();
  engine::Application::SimulatePause(true);  // before start: dropped
  player_->RunFrame();
  ClearEvents();
  // The script note does not carry the flag, so a resume also shows up as "pause", and losing
  // focus as "focus".
  engine::Application::SimulatePause(false);
  engine::Application::SimulateFocus(false);
  EXPECT_EQ(Events(), "pause,focus");
}

TEST_F(LuaManagerTest, QuitSendsDestroyAndQuitOnce) {
  auto m = Started();
  ClearEvents();
  engine::Application::Quit();
  player_->RunFrame();  // the frame ends with shut-down: quit callbacks, then destruction
  EXPECT_TRUE(player_->isShutDown());
  // Both the quit callbacks and the destruction reach the shut-down code, yet the destroy event
  // and the quit note must appear once each, in this order.
  EXPECT_EQ(Events(), "tick,appear:nil:18,quit");
  EXPECT_EQ(LuaManager::mLua(), nullptr);
}

TEST_F(LuaManagerTest, ShutDownDisposesCacheAndQueuedCallsDie) {
  auto m = Started();
  lua::LuaFunction mark = Fn("Mark");
  // Queued from a worker with no frame after it, so the call is still waiting when the scene ends.
  std::thread([&] { LuaManager::CallFunction(mark, {lua::Value("late")}); }).join();
  ClearEvents();
  engine::Object::DestroyImmediate(m->gameObject());  // the game scene ends
  EXPECT_EQ(Events(), "appear:nil:18,quit");
  EXPECT_EQ(LuaManager::mLua(), nullptr);
  EXPECT_TRUE(LuaManager::mLuaFunctionList().empty());
  // mark is a copy made before the shut-down; disposing of the cached function ends this handle as
  // well.
  EXPECT_FALSE(mark.IsAlive());
  m->Destroy();  // a second run finds nothing to do
  EXPECT_EQ(Events(), "appear:nil:18,quit");
  // The queue is static and outlives the scene, so the call stays in it until another manager runs
  // a frame.
  EXPECT_EQ(LuaManager::QueueLength(), 1u);
  // The queued call's state is gone: a new game scene drops it.
  ClearEvents();
  auto next = Manager();
  player_->RunFrame();
  EXPECT_EQ(Events(), "tick");
  // The dead call is taken off the queue without being run, so that frame shows only its tick.
  EXPECT_EQ(LuaManager::QueueLength(), 0u);
}

TEST_F(LuaManagerTest, SecondGameSceneForwardsEachLogLineOnce) {
  auto first = Started();
  engine::Object::DestroyImmediate(first->gameObject());
  ClearEvents();
  auto second = Manager();
  player_->RunFrame();
  ClearEvents();
  engine::Debug::set_muted(true);
  engine::Debug::Write(engine::LogType::Error, "once", "");
  engine::Debug::set_muted(false);
  // If the first manager were still subscribed to the log after its destruction, the line would
  // appear twice here.
  EXPECT_EQ(Events(), "errorlog:Error once\n|");
}

}  // namespace
}  // namespace kvl::test
