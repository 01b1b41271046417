/*
 * Checks that a thread's id is nonzero, stays the same between calls and differs from the ids of
 * other threads.
 */
#include "platform/base/ThreadId.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace kvl::base {
namespace {

TEST(CurrentThreadId, NonzeroStablePerThreadAndDistinctAcrossThreads) {
  const std::uint32_t mine = CurrentThreadId();
  EXPECT_NE(mine, 0u);
  EXPECT_EQ(CurrentThreadId(), mine);
  constexpr int kThreads = 8;
  std::vector<std::uint32_t> ids(kThreads);
  std::vector<int> stable(kThreads);  // not vector<bool>: threads write neighbours
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      ids[i] = CurrentThreadId();
      stable[i] = CurrentThreadId() == ids[i];
    });
  for (auto& t : threads) t.join();
  // Some threads may end before others start, so an ended thread's id must not come back here
  // either: 8 threads and this one make 9 ids.
  std::set<std::uint32_t> distinct(ids.begin(), ids.end());
  distinct.insert(mine);
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads + 1));
  EXPECT_EQ(distinct.count(0u), 0u);
  for (int s : stable) EXPECT_TRUE(s);
}

}  // namespace
}  // namespace kvl::base
