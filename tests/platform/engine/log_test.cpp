/*
 * Exercises the logger and its hooks: line types, muting, stack text, threads, and hook lists that
 * change or throw while a line is being delivered. Ordinary hooks run on the thread that writes
 * the line. Main-thread hooks get the lines of other threads later, when the player runs a frame
 * or the main thread logs. The hooks and switches are static, so the fixture puts them back after
 * each test.
 */
#include <gmock/gmock.h>

#include <atomic>
#include <thread>

#include "EngineTestUtil.h"
#include "platform/base/Folders.h"
#include "platform/base/Log.h"

namespace kvl::engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Each test leaves the hook list and switches as it found them.
class Log : public ::testing::Test {
 protected:
  // Keeps the lines that tests write on purpose out of the test output; hooks still receive them.
  void SetUp() override { Debug::set_muted(true); }
  void TearDown() override {
    // Hooks capture locals of the test body by reference, so none may stay registered once that
    // body has returned.
    Debug::ClearLogHooks();
    Debug::set_muted(false);
    Debug::set_logEnabled(true);
  }
};

TEST_F(Log, TypesAndNames) {
  LogCapture cap;
  Debug::Log("l");
  Debug::LogWarning("w");
  Debug::LogError("e");
  Debug::LogAssertion("a");
  // The message of an exception line is the text from what().
  Debug::LogException(std::runtime_error("x"));
  std::vector<std::string> got;
  for (const auto& l : cap.lines) got.push_back(std::string(LogTypeName(l.type)) + ":" + l.message);
  EXPECT_THAT(got, ElementsAre("Log:l", "Warning:w", "Error:e", "Assert:a", "Exception:x"));
}

// The layers below the engine write to platform/base's log; the engine takes its lines.
TEST_F(Log, LinesOfTheLayersBelowArriveWithTheirTypes) {
  LogCapture cap;
  base::WriteLog(base::LogLevel::Log, "l");
  base::WriteLog(base::LogLevel::Warning, "w");
  base::WriteLog(base::LogLevel::Error, "e");
  std::vector<std::string> got;
  for (const auto& l : cap.lines) got.push_back(std::string(LogTypeName(l.type)) + ":" + l.message);
  EXPECT_THAT(got, ElementsAre("Log:l", "Warning:w", "Error:e"));
}

TEST_F(Log, TheLayersBelowSeeTheApplicationFolders) {
  // Kept in order to be put back at the end: the folders are static, and TearDown does not restore
  // them.
  const std::string data = Application::dataPath();
  const std::string persistent = Application::persistentDataPath();
  EXPECT_EQ(base::DataPath(), data);
  EXPECT_EQ(base::PersistentDataPath(), persistent);
  Application::set_dataPath("/elsewhere/data");
  Application::set_persistentDataPath("/elsewhere/persistent");
  EXPECT_EQ(base::DataPath(), "/elsewhere/data");
  EXPECT_EQ(base::PersistentDataPath(), "/elsewhere/persistent");
  Application::set_dataPath(data);
  Application::set_persistentDataPath(persistent);
}

TEST_F(Log, PrintsTypedLinesUnlessMuted) {
  Debug::set_muted(false);
  ::testing::internal::CaptureStderr();
  Debug::LogWarning("loud");
  Debug::set_muted(true);
  Debug::LogWarning("quiet");
  std::string err = ::testing::internal::GetCapturedStderr();
  // The type stands in brackets before the text, and the muted line leaves no trace.
  EXPECT_EQ(err, "[Warning] loud\n");
}

TEST_F(Log, MutedStillCallsHooksButDisabledLoggerWritesNothing) {
  int calls = 0;
  Debug::AddLogHook([&](const std::string&, const std::string&, LogType) { ++calls; });
  Debug::Log("muted");
  EXPECT_EQ(calls, 1);
  Debug::set_logEnabled(false);
  // Unmuted on purpose: the empty output below is then due to the disabled logger and not to
  // muting.
  Debug::set_muted(false);
  ::testing::internal::CaptureStderr();
  Debug::LogError("off");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(calls, 1);
}

TEST_F(Log, RemoveStopsDeliveryEvenWhenRemovedDuringTheSameLine) {
  std::vector<std::string> seen;
  // Declared ahead of the first hook because that hook captures it by reference; the real id is
  // filled in before a line is logged.
  HookId second = 0;
  HookId first = Debug::AddLogHook([&](const std::string& m, const std::string&, LogType) {
    seen.push_back("first:" + m);
    Debug::RemoveLogHook(second);  // removed mid-delivery: must not be called for this line
  });
  second = Debug::AddLogHook([&](const std::string& m, const std::string&, LogType) { seen.push_back("second:" + m); });
  Debug::Log("one");
  Debug::RemoveLogHook(first);
  Debug::Log("two");
  // The first hook removes the second while "one" is delivered and is then removed itself, so
  // "two" reaches nobody.
  EXPECT_THAT(seen, ElementsAre("first:one"));
  EXPECT_EQ(Debug::logHookCount(), 0u);
}

TEST_F(Log, HookAddedDuringALineSeesTheNextOne) {
  std::vector<std::string> seen;
  bool added = false;
  Debug::AddLogHook([&](const std::string& m, const std::string&, LogType) {
    // Without this guard each further line would add one more hook.
    if (added) return;
    added = true;
    Debug::AddLogHook([&](const std::string& m2, const std::string&, LogType) { seen.push_back(m2); });
  });
  Debug::Log("one");
  // Only this line reaches the inner hook, since the delivery of "one" does not pick up hooks
  // added during it.
  Debug::Log("two");
  EXPECT_THAT(seen, ElementsAre("two"));
}

TEST_F(Log, ThrowingHookIsReportedAndOthersStillRun) {
  int later = 0;
  Debug::AddLogHook([](const std::string&, const std::string&, LogType) { throw std::runtime_error("bad hook"); });
  Debug::AddLogHook([&](const std::string&, const std::string&, LogType) { ++later; });
  ::testing::internal::CaptureStderr();
  Debug::Log("x");
  // The logger is muted here, yet the failure of a hook is still printed to stderr.
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(later, 1);
  EXPECT_THAT(err, HasSubstr("bad hook"));
}

TEST_F(Log, LinesWrittenByAHookAreNotFedBack) {
  int calls = 0;
  Debug::AddLogHook([&](const std::string&, const std::string&, LogType) {
    ++calls;
    // Were this line delivered to the hooks, the hook would call itself without end.
    Debug::Log("from hook");
  });
  Debug::Log("x");
  EXPECT_EQ(calls, 1);
}

TEST_F(Log, StackTraceNamesTheRunningCallbacks) {
  LogCapture cap;
  {
    // Scopes nest by lifetime: each names a running callback until its block ends. The stack text
    // lists the innermost first, and it is empty once both are gone.
    CallbackScope outer("LuaManager", "Update");
    CallbackScope inner("Forwarder", "OnDestroy");
    Debug::LogWarning("w");
  }
  Debug::Log("outside");
  ASSERT_EQ(cap.lines.size(), 2u);
  EXPECT_EQ(cap.lines[0].stack, "at Forwarder.OnDestroy\nat LuaManager.Update");
  EXPECT_EQ(cap.lines[1].stack, "");
}

TEST_F(Log, SafeFromManyThreads) {
  // Atomic because the hook runs on four writing threads at once.
  std::atomic<int> calls{0};
  Debug::AddLogHook([&](const std::string&, const std::string&, LogType) { ++calls; });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 200; ++i) {
        Debug::Log("t");
        // Changes the hook list while other threads deliver lines. Each hook is removed in the
        // same round, so one remains at the end, and 4 threads of 200 lines give 800 calls.
        HookId h = Debug::AddLogHook([](const std::string&, const std::string&, LogType) {});
        Debug::RemoveLogHook(h);
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(calls.load(), 800);
  EXPECT_EQ(Debug::logHookCount(), 1u);
}

// Lines from a worker wait for the player's next frame, then reach the main-thread hooks on
// the main thread in the order written; a line written on the main thread follows them.
TEST_F(Log, MainThreadHooksGetWorkerLinesAtTheNextFrameInOrder) {
  Player player({.virtualClock = true});
  const auto mainThread = std::this_thread::get_id();
  std::vector<std::string> seen;
  bool offMain = false;
  Debug::AddMainThreadLogHook([&](const std::string& m, const std::string&, LogType) {
    offMain = offMain || std::this_thread::get_id() != mainThread;
    seen.push_back(m);
  });
  std::atomic<int> anyThread{0};
  Debug::AddLogHook([&](const std::string&, const std::string&, LogType) { ++anyThread; });
  std::thread worker([] {
    for (const char* m : {"w1", "w2", "w3"}) Debug::LogError(m);
  });
  // Joined before any check, so the three lines are surely written and the empty list below shows
  // that they are waiting.
  worker.join();
  EXPECT_EQ(anyThread.load(), 3);  // ordinary hooks run on the writing thread
  EXPECT_TRUE(seen.empty());
  player.RunFrame();
  EXPECT_THAT(seen, ElementsAre("w1", "w2", "w3"));
  std::thread([] { Debug::LogError("w4"); }).join();
  // No frame runs after w4 was written. Logging on the main thread first hands over the waiting
  // line and then its own, which keeps the order.
  Debug::Log("main");
  EXPECT_THAT(seen, ElementsAre("w1", "w2", "w3", "w4", "main"));
  EXPECT_FALSE(offMain);
}

}  // namespace
}  // namespace kvl::engine::test
