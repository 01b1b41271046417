#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/base/ThreadId.h"
#include "platform/engine/Player.h"
#include "platform/sdk/Scripted.h"
#include "platform/sdk/Task.h"
#include "platform/sdk/Workers.h"

namespace kvl::sdk {
namespace {

class TaskTest : public ::testing::Test {
 protected:
  void SetUp() override { MainThreadQueue::Attach(); }
  void TearDown() override {
    Workers::WaitIdle();
    MainThreadQueue::Clear();
  }
  engine::Player player_{engine::PlayerOptions{.virtualClock = true}};
};

TEST_F(TaskTest, ContinuationsRunOnTheirThreadOnceFinished) {
  TaskSource<int> src;
  std::atomic<int> onWorker{0};
  std::vector<int> onMain;  // main thread only
  src.task().ContinueWith([&](const Task<int>& t) { onWorker = Workers::OnWorker() ? t.Result() : -1; });
  src.task().ContinueWithOnMainThread([&](const Task<int>& t) { onMain.push_back(t.Result()); });
  Workers::WaitIdle();
  EXPECT_EQ(onWorker, 0);
  EXPECT_TRUE(src.SetResult(7));
  EXPECT_FALSE(src.SetCanceled());  // only the first finish counts
  Workers::WaitIdle();
  EXPECT_EQ(onWorker, 7);
  EXPECT_TRUE(onMain.empty());  // waits for the pump
  player_.RunFrame();  // the pump starts
  player_.RunFrame();
  EXPECT_EQ(onMain, std::vector<int>{7});
  // Added after the finish: still run.
  src.task().ContinueWithOnMainThread([&](const Task<int>& t) { onMain.push_back(t.Result() + 1); });
  player_.RunFrame();
  EXPECT_EQ(onMain, (std::vector<int>{7, 8}));
}

TEST_F(TaskTest, OutcomesFinishTasksAsScripted) {
  struct Case {
    Outcome outcome;
    TaskStatus status;
  };
  for (const Case& c : {Case{Outcome::Succeed(), TaskStatus::Succeeded}, Case{Outcome::Cancel(), TaskStatus::Canceled},
                        Case{Outcome::FailWithCode(3, "down"), TaskStatus::Faulted}}) {
    TaskSource<std::string> src;
    c.outcome.Apply(src, std::string("value"));
    const Task<std::string> t = src.task();
    EXPECT_EQ(t.Status(), c.status);
    EXPECT_TRUE(t.IsCompleted());
    if (c.status == TaskStatus::Succeeded) {
      EXPECT_EQ(t.Result(), "value");
    } else {
      EXPECT_THROW(t.Result(), std::logic_error);
    }
  }
  TaskSource<int> failed;
  Outcome::FailWithCode(15, "linked").Apply(failed, 0);
  ASSERT_EQ(failed.task().Exception().errors.size(), 1u);
  EXPECT_EQ(failed.task().Exception().errors[0].code, 15);
}

TEST_F(TaskTest, HeldJobsWaitForRelease) {
  HeldJobs held;
  std::atomic<int> ran{0};
  held.Run(true, [&] { ++ran; });
  held.Run(false, [&] { ran += 10; });
  Workers::WaitIdle();
  EXPECT_EQ(ran, 10);
  EXPECT_EQ(held.size(), 1u);
  EXPECT_TRUE(held.ReleaseOldest());
  Workers::WaitIdle();
  EXPECT_EQ(ran, 11);
  EXPECT_FALSE(held.ReleaseOldest());
}

TEST_F(TaskTest, AFailingContinuationIsLoggedAndOthersStillRun) {
  std::atomic<bool> second{false};
  Workers::Post([] { throw std::runtime_error("boom"); });
  Workers::Post([&] { second = true; });
  Workers::WaitIdle();
  EXPECT_TRUE(second);
}

}  // namespace
}  // namespace kvl::sdk
