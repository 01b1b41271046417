#include "platform/base/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <set>
#include <stdexcept>

namespace kvl::base {
namespace {

using namespace std::chrono_literals;
constexpr auto kGuard = 30s;  // only against hangs; nothing waits this long when correct

TEST(ThreadPool, SubmitHandsBackResultsAndFailures) {
  ThreadPool pool(2);
  auto value = pool.Submit([] { return 6 * 7; });
  auto failure = pool.Submit([]() -> int { throw std::runtime_error("bad task"); });
  auto nothing = pool.Submit([] {});
  EXPECT_EQ(value.get(), 42);
  EXPECT_THROW(
      try { failure.get(); } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "bad task");
        throw;
      },
      std::runtime_error);
  EXPECT_NO_THROW(nothing.get());
}

TEST(ThreadPool, PostReportsTheOutcomeToItsCallback) {
  ThreadPool pool(1);
  struct Case {
    bool throws;
  } cases[] = {{false}, {true}};
  for (const Case& c : cases) {
    std::promise<std::exception_ptr> outcome;
    pool.Post([&] { if (c.throws) throw std::logic_error("x"); },
              [&](std::exception_ptr e) { outcome.set_value(e); });
    auto f = outcome.get_future();
    ASSERT_EQ(f.wait_for(kGuard), std::future_status::ready);
    EXPECT_EQ(static_cast<bool>(f.get()), c.throws);
  }
}

TEST(ThreadPool, RunsTasksInParallelOnDistinctThreads) {
  constexpr unsigned kThreads = 4;
  ThreadPool pool(kThreads);
  EXPECT_EQ(pool.size(), kThreads);
  EXPECT_EQ(pool.started(), 0u);  // workers start with the tasks that need them
  std::latch all(kThreads);  // each task waits for the others: passes only if all run at once
  std::vector<std::future<std::thread::id>> ids;
  for (unsigned i = 0; i < kThreads; ++i)
    ids.push_back(pool.Submit([&] {
      all.arrive_and_wait();
      return std::this_thread::get_id();
    }));
  std::set<std::thread::id> distinct;
  for (auto& f : ids) {
    ASSERT_EQ(f.wait_for(kGuard), std::future_status::ready);
    distinct.insert(f.get());
  }
  EXPECT_EQ(distinct.size(), kThreads);
  EXPECT_EQ(distinct.count(std::this_thread::get_id()), 0u);
  // No thread beyond the limit.
  for (int i = 0; i < 20; ++i) pool.Submit([] {}).get();
  EXPECT_EQ(pool.started(), kThreads);
}


TEST(ThreadPool, ShutdownRunsQueuedTasksThenRefusesNewOnes) {
  ThreadPool pool(1);
  std::promise<void> release;
  auto gate = release.get_future().share();
  std::atomic<int> ran{0};
  pool.Post([gate] { gate.wait(); });  // holds the only worker while more queue up
  for (int i = 0; i < 10; ++i) pool.Post([&] { ++ran; });
  std::thread closer([&] { pool.Shutdown(); });
  release.set_value();
  closer.join();
  EXPECT_EQ(ran, 10);
  EXPECT_EQ(pool.size(), 0u);
  EXPECT_THROW(pool.Post([] {}), std::runtime_error);
  EXPECT_NO_THROW(pool.Shutdown());  // again: nothing left to do
}

// A task running when the shut-down starts may still queue its follow-up (a continuation
// chain finishes); nobody else may.
TEST(ThreadPool, ShutdownLetsARunningTaskQueueItsFollowUp) {
  ThreadPool pool(1);
  std::promise<void> release, started;
  auto gate = release.get_future().share();
  std::atomic<bool> followUpRan{false};
  std::atomic<bool> refused{false};
  pool.Post([&, gate] {
    started.set_value();
    gate.wait();
    pool.Post([&] { followUpRan = true; });
  });
  started.get_future().wait();
  std::thread closer([&] { pool.Shutdown(); });
  while (!refused) {  // the shut-down has begun once outside posts are refused
    try {
      pool.Post([] {});
      std::this_thread::yield();
    } catch (const std::runtime_error&) {
      refused = true;
    }
  }
  release.set_value();
  closer.join();
  EXPECT_TRUE(followUpRan);
}

TEST(ThreadPool, ShutdownFromItsOwnWorkerIsRefused) {
  ThreadPool pool(1);
  auto f = pool.Submit([&] { pool.Shutdown(); });
  EXPECT_THROW(f.get(), std::logic_error);
}

TEST(ThreadPool, DefaultIsOneSharedWorkingPool) {
  EXPECT_EQ(&ThreadPool::Default(), &ThreadPool::Default());
  EXPECT_GE(ThreadPool::Default().size(), 1u);
  EXPECT_EQ(ThreadPool::Default().Submit([] { return 1; }).get(), 1);
}

}  // namespace
}  // namespace kvl::base
