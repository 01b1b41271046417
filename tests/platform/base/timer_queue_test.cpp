/*
 * Tests the timer queue and the one-shot timer built on it with real time and short delays.
 * Callbacks run outside the test's thread and report through promises, atomics or Trace, and the
 * test waits on a future before it looks at the results. The cases cover firing order, cancelling
 * before, during and after a run, restarting from inside a callback, and destruction with timers
 * pending.
 */
#include "platform/base/TimerQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <vector>

namespace kvl::base {
namespace {

using namespace std::chrono_literals;
using Clock = TimerQueue::Clock;
constexpr auto kGuard = 30s;  // only against hangs

// Records the order in which callbacks ran.
struct Trace {
  std::mutex mutex;
  std::vector<int> order;
  void Add(int v) {
    std::lock_guard lock(mutex);
    order.push_back(v);
  }
};

TEST(TimerQueue, FiresInDeadlineOrderThenSchedulingOrder) {
  TimerQueue queue;
  Trace trace;
  std::promise<void> last;
  // One common base makes the two 10 ms deadlines exactly equal. Separate readings of the clock
  // would differ and hide the tie.
  const auto base = Clock::now();
  const std::pair<int, int> timers[] = {{40, 1}, {10, 2}, {25, 3}, {10, 4}};  // {ms, label}
  for (const auto& [ms, label] : timers)
    queue.ScheduleAt(base + std::chrono::milliseconds(ms), [&, label = label] {
      trace.Add(label);
      if (label == 1) last.set_value();
    });
  ASSERT_EQ(last.get_future().wait_for(kGuard), std::future_status::ready);
  // By deadline this is 10 ms (2, then 4, as scheduled), 25 ms (3) and 40 ms (1). Label 1 comes
  // last and sets the promise after its entry, so the list is complete here.
  EXPECT_EQ(trace.order, (std::vector<int>{2, 4, 3, 1}));
}

TEST(TimerQueue, FiresNoSoonerThanItsDelay) {
  TimerQueue queue;
  std::promise<Clock::time_point> fired;
  // Read before scheduling, so the measured span cannot come out shorter than the delay.
  const auto start = Clock::now();
  queue.Schedule(15ms, [&] { fired.set_value(Clock::now()); });
  auto when = fired.get_future();
  ASSERT_EQ(when.wait_for(kGuard), std::future_status::ready);
  EXPECT_GE(when.get() - start, 15ms);
}

TEST(TimerQueue, CancelledTimerNeverRuns) {
  TimerQueue queue;
  std::atomic<bool> cancelledRan{false};
  std::promise<void> later;
  const auto id = queue.Schedule(200ms, [&] { cancelledRan = true; });
  queue.Schedule(300ms, [&] { later.set_value(); });
  EXPECT_TRUE(queue.Cancel(id));
  ASSERT_EQ(later.get_future().wait_for(kGuard), std::future_status::ready);
  EXPECT_FALSE(cancelledRan);  // its deadline passed before the later one fired
  EXPECT_FALSE(queue.Cancel(id));
  EXPECT_FALSE(queue.Cancel(12345));
}

TEST(TimerQueue, CancelWaitsForARunningCallback) {
  TimerQueue queue;
  std::promise<void> started, release;
  std::atomic<bool> finished{false};
  const auto id = queue.Schedule(0ms, [&] {
    started.set_value();
    release.get_future().wait();
    finished = true;
  });
  ASSERT_EQ(started.get_future().wait_for(kGuard), std::future_status::ready);
  // Cancel blocks while the callback runs, so it needs its own thread, and this one stays free to
  // release the callback. `finished` is read right after Cancel returns, to show that the callback
  // had ended by then.
  auto cancel = std::async(std::launch::async, [&] {
    const bool stopped = queue.Cancel(id);
    return std::make_pair(stopped, finished.load());
  });
  release.set_value();
  const auto [stopped, finishedWhenReturned] = cancel.get();
  EXPECT_FALSE(stopped);
  EXPECT_TRUE(finishedWhenReturned);
}

TEST(TimerQueue, CallbackMayCancelOrRestartItsOwnTimer) {
  TimerQueue queue;
  OneShotTimer timer(queue);
  std::promise<void> second;
  std::atomic<int> runs{0};
  timer.Start(0ms, [&] {
    ++runs;
    // Waiting for the running callback, as Cancel does from other threads, would here mean waiting
    // for itself.
    EXPECT_FALSE(timer.Cancel());  // already running: nothing to stop, and no deadlock
    timer.Start(0ms, [&] { ++runs, second.set_value(); });
  });
  ASSERT_EQ(second.get_future().wait_for(kGuard), std::future_status::ready);
  EXPECT_EQ(runs, 2);
}

TEST(OneShotTimer, StartReplacesAndDestructionCancels) {
  TimerQueue queue;
  std::atomic<int> replacedRuns{0}, destroyedRuns{0};
  std::promise<void> replacement;
  {
    OneShotTimer timer(queue);
    timer.Start(1h, [&] { ++replacedRuns; });
    timer.Start(30ms, [&] { replacement.set_value(); });
    ASSERT_EQ(replacement.get_future().wait_for(kGuard), std::future_status::ready);
    // This timer is still an hour away when the scope ends, so the destructor has something to
    // cancel.
    timer.Start(1h, [&] { ++destroyedRuns; });
  }
  EXPECT_EQ(replacedRuns, 0);
  OneShotTimer idle(queue);
  EXPECT_FALSE(idle.Cancel());
}

TEST(TimerQueue, DestructionDropsPendingTimersWithoutWaiting) {
  std::atomic<bool> ran{false};
  {
    TimerQueue queue;
    // If destruction waited for the deadline, the test would hang for an hour at the end of this
    // scope.
    queue.Schedule(1h, [&] { ran = true; });
  }
  EXPECT_FALSE(ran);
  EXPECT_EQ(&TimerQueue::Default(), &TimerQueue::Default());
}

}  // namespace
}  // namespace kvl::base
