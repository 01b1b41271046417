/*
 * Tests the background forms of packing and unpacking and the AsyncArgs record they report
 * through. A call returns a shared record at once, and the work then fills in its counts and
 * progress while the test polls it. Success ends with isDone. A failed unpack sets error, but a
 * failed pack leaves both unset and shows in the log alone, so those cases wait on a LogCapture
 * instead of the record.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "core/AsyncArgs.h"
#include "core/ZipUtil.h"
#include "zip_test_support.h"

namespace kvl {
namespace {

using namespace ziptest;

TEST(RoundedFraction, FourDecimalsHalvesToEven) {
  // 1/32 is 0.03125, or 312.5 ten-thousandths, and goes down to the even 312; 3/32 is 937.5 and
  // goes up to 938. A total of 0 gives 0, and 11 of 10 is capped at 1. One short of 2^40 already
  // rounds to 1.0, so a progress of 1.0 does not prove that the work is finished.
  struct Case {
    std::int64_t done, all;
    double expected;
  } cases[] = {
      {1, 32, 0.0312}, {3, 32, 0.0938}, {5, 32, 0.1562}, {7, 32, 0.2188},  // exact halves
      {1, 3, 0.3333},  {2, 3, 0.6667},  {1, 2, 0.5},     {10, 10, 1.0},
      {0, 10, 0.0},    {5, 0, 0.0},     {11, 10, 1.0},   {1, 1'000'000, 0.0},
      {(1LL << 40) - 1, 1LL << 40, 1.0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RoundedFraction(c.done, c.all), c.expected) << c.done << "/" << c.all;
}

TEST(AsyncArgsRecord, StartsEmptyAndNeverCarriesDoneWithError) {
  AsyncArgs args;
  EXPECT_EQ(args.cur, 0);
  EXPECT_EQ(args.total, 0);
  EXPECT_EQ(args.progress, 0.0);
  EXPECT_FALSE(args.isDone);
  EXPECT_FALSE(args.arg.has_value());
  EXPECT_FALSE(args.complete);
  EXPECT_FALSE(args.loadAction);
  EXPECT_TRUE(args.error.empty());
  args.ReportProgress(3, 32);
  EXPECT_EQ(args.cur, 3);
  EXPECT_EQ(args.total, 32);
  EXPECT_EQ(args.progress, 0.0938);
  args.ReportError("boom");
  EXPECT_EQ(args.error.load(), "boom");
  // Pollers treat isDone as success, so an error must not set it.
  EXPECT_FALSE(args.isDone);
}

// Polls a record like the boot does, keeping every fraction it sees.
std::vector<double> PollUntilFinal(const AsyncArgs& args) {
  std::vector<double> seen;
  // After 60 seconds the loop ends even if neither flag was set, so callers still have to check
  // which outcome they got.
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!args.isDone.load(std::memory_order_acquire) && args.error.empty() &&
         std::chrono::steady_clock::now() < guard) {
    const double p = args.progress.load(std::memory_order_acquire);
    // Stores a fraction when it differs from the last one, which keeps the list short while the
    // loop spins.
    if (seen.empty() || seen.back() != p) seen.push_back(p);
    std::this_thread::yield();
  }
  // Read once more, because progress may have moved between the last look inside the loop and the
  // final flag.
  seen.push_back(args.progress.load(std::memory_order_acquire));
  return seen;
}

// The tolerance is needed because a value such as 0.0938 has no exact binary form, so its product
// with 10000 may miss the whole number slightly.
bool FourDecimals(double p) { return std::abs(p * 10000 - std::round(p * 10000)) < 1e-6; }

class ZipAsyncTest : public ::testing::Test {
 protected:
  // A few MiB over several files, so the unpack reports many steps.
  std::int64_t MakeTree(const std::string& dir) {
    std::int64_t total = 0;
    for (int i = 0; i < 4; ++i) {
      // Every part has its own size and seed, and even parts are text-like while odd ones are
      // noise. The total is 4 * 1500000 + 77 * 6 = 6000462 bytes.
      const std::string data = Bytes(1'500'000 + 77 * i, 40 + i, i % 2 == 0);
      Put(dir + "/part" + std::to_string(i) + "/file.bin", data);
      total += static_cast<std::int64_t>(data.size());
    }
    return total;
  }

  TempDir tmp;
  LogCapture log;
};

TEST_F(ZipAsyncTest, UnpackIsDoneOnlyOnceTheArchiveIsClosed) {
  const std::int64_t total = MakeTree(tmp / "in");
  const std::string zip = tmp / "data.zip";
  ZipUtil::PackDirectory(tmp / "in", zip, {}, {}, 1);

  const auto args = ZipUtil::UnpackFileAsync(tmp / "res", zip);
  const std::vector<double> seen = PollUntilFinal(*args);

  // Fatal, since the checks below mean nothing for an unpack that failed or ran into the guard.
  ASSERT_TRUE(args->isDone) << args->error.load();
  // Looked at right after the flag was seen, so a handle that is closed later than isDone would be
  // caught here.
  EXPECT_THAT(OpenFilesUnder(tmp.path()), ::testing::IsEmpty());
  EXPECT_TRUE(fs::remove(zip));  // what the boot does next
  EXPECT_TRUE(args->error.empty());
  EXPECT_EQ(args->cur, total);
  EXPECT_EQ(args->total, total);
  EXPECT_EQ(seen.back(), 1.0);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    // Steps must stay within 0 and 1, be rounded to four decimals and never go back.
    EXPECT_TRUE(seen[i] >= 0.0 && seen[i] <= 1.0 && FourDecimals(seen[i])) << seen[i];
    if (i) {
      EXPECT_GE(seen[i], seen[i - 1]);
    }
  }
  EXPECT_EQ(Get(tmp / "res/part3/file.bin"), Get(tmp / "in/part3/file.bin"));
}

TEST_F(ZipAsyncTest, UnpackFailuresLandInErrorAndNeverInDone) {
  Put(tmp / "bad.zip", "not an archive");
  // The operator / on the temporary folder joins text and binds tighter than +, so the second
  // prefix is the target folder directly followed by the message.
  struct Case {
    std::string zip, prefix;
  } cases[] = {
      {tmp / "none.zip", "unpack failed!\n" + tmp / "none.zip" + " is not found!"},
      {tmp / "bad.zip", tmp / "res/ UnpackFile fail!\n"},
  };
  for (const Case& c : cases) {
    const auto args = ZipUtil::UnpackFileAsync(tmp / "res", c.zip);
    PollUntilFinal(*args);
    EXPECT_THAT(args->error.load(), ::testing::StartsWith(c.prefix));
    EXPECT_FALSE(args->isDone);
  }
}

TEST_F(ZipAsyncTest, ConcurrentPacksFillTheirOwnRecordsAndEndAtOne) {
  const std::int64_t total = MakeTree(tmp / "a");
  Put(tmp / "b/only.txt", "b");
  const auto a = ZipUtil::PackDirectoryAsync(tmp / "a", tmp / "a.zip", 6, "pw");
  const auto b = ZipUtil::PackFileAsync(tmp / "b/only.txt", tmp / "b.zip");
  // Both jobs were started before either is waited for. A record keeps its final state, so it does
  // not matter which one finishes first.
  for (const auto& args : {a, b}) {
    PollUntilFinal(*args);
    ASSERT_TRUE(args->isDone);
    EXPECT_EQ(args->progress, 1.0);
  }
  EXPECT_EQ(a->total, total);
  // The totals count bytes, and the file holds the single letter "b".
  EXPECT_EQ(b->total, 1);
  // The entry carries the bare file name, without the folder it came from.
  EXPECT_EQ(ZipUtil::GetFileList(tmp / "b.zip"), std::vector<std::string>{"only.txt"});
  // Listing works without the password the archive was packed with, and folders do not appear as
  // entries of their own.
  EXPECT_EQ(ZipUtil::GetFileList(tmp / "a.zip")->size(), 4u);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(ZipAsyncTest, FailedPacksAreLoggedAndNeverDone) {
  Put(tmp / "in/a.txt", "a");
  // The cases fail at different points: a source that does not exist, a level outside 0 to 9, and
  // a target folder that does not exist.
  struct Case {
    std::function<std::shared_ptr<AsyncArgs>()> start;
    std::string logged;
  } cases[] = {
      {[&] { return ZipUtil::PackFileAsync(tmp / "missing.txt", tmp / "m.zip"); },
       "file to pack is not found!"},
      {[&] { return ZipUtil::PackDirectoryAsync(tmp / "in", tmp / "l.zip", 10); },
       tmp / "in/ PackDirectory fail!\nkvl::ZipError: pack level 10"},
      {[&] { return ZipUtil::PackFileAsync(tmp / "in/a.txt", tmp / "no/folder/x.zip"); },
       tmp / "in/a.txt PackFile fail!\nstd::system_error: open " + tmp / "no/folder/x.zip"},
  };
  for (const Case& c : cases) {
    LogCapture one;  // replaces the fixture's hook for this case
    const auto args = c.start();
    // The log line is the one signal that a failed pack is over. Polling the record would run
    // until the 60-second guard.
    EXPECT_THAT(one.WaitFirst(), ::testing::StartsWith(c.logged));
    EXPECT_FALSE(args->isDone);
    EXPECT_TRUE(args->error.empty());
  }
}

}  // namespace
}  // namespace kvl
