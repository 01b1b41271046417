// The sample game as a user runs it: scripts/demo.sh with the test game server and the
// notice endpoint, then the player's exit status and the trace of every stage.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/Shell.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

using kvl::test::Outcome;
using kvl::test::Shell;
using ::testing::HasSubstr;

const std::vector<std::string> kStages = {"notice", "bundle", "camera", "reflection", "seagull", "fish",    "bullet",
                                          "batch",  "path",   "arabic", "sign-in",    "purchase", "server"};

int ExitStatus(const Outcome& r) { return WIFEXITED(r.status) ? WEXITSTATUS(r.status) : -1; }

// The trace line of a stage: "[demo] <stage> " padded, then "ok: ..." or "FAILED: ...".
std::string StageLine(const std::string& out, const std::string& stage) {
  std::string padded = stage + std::string(stage.size() < 10 ? 10 - stage.size() : 0, ' ');
  size_t at = out.find("[demo] " + padded + " ");
  if (at == std::string::npos) return "";
  return out.substr(at, out.find('\n', at) - at);
}

class DemoTest : public ::testing::Test {
 protected:
  std::string BuildDir() const { return fs::absolute(fs::path(KVL_BIN_DIR).parent_path()).string(); }
  kvl::test::TempDir tmp_{"kvlhost-demo"};
  std::string install_ = tmp_ / "install";
};

TEST_F(DemoTest, EveryStagePassesAndTheRunEndsWithStatusZero) {
  Outcome r = Shell("BUILD_DIR=" + BuildDir() + " DEMO_DIR=" + install_ + " " + KVL_SOURCE_DIR +
                    "/scripts/demo.sh --fast");
  EXPECT_EQ(ExitStatus(r), 0) << r.out;
  for (const std::string& stage : kStages) {
    std::string line = StageLine(r.out, stage);
    EXPECT_THAT(line, HasSubstr(" ok: ")) << stage << "\n" << r.out;
  }
  size_t last = r.out.rfind("[demo] summary: ");
  ASSERT_NE(last, std::string::npos) << r.out;
  std::string summary = r.out.substr(last, r.out.find('\n', last) - last);
  EXPECT_THAT(summary, HasSubstr("13 of 13 stages ok")) << summary;
  for (const std::string& stage : kStages) EXPECT_THAT(summary, HasSubstr(stage + " ok")) << summary;
  // The summary comes after every stage's line.
  for (const std::string& stage : kStages) EXPECT_LT(r.out.find(StageLine(r.out, stage)), last) << stage;
}

// Without the notice endpoint and the game server the stages that need them fail, the
// others still pass, and the player ends with a failure status.
TEST_F(DemoTest, StagesThatCannotReachTheirServersFailTheRun) {
  const std::string bin = KVL_BIN_DIR;
  ASSERT_EQ(Shell(bin + "/kvl-content install " + KVL_SOURCE_DIR + "/content/demo " + install_ + " --first-run").status,
            0);
  ASSERT_EQ(Shell(bin + "/kvl-content bundle " + KVL_SOURCE_DIR + "/content/demo/bundles " + install_ +
                  "/kvlhost_Data/StreamingAssets")
                .status,
            0);
  Outcome r = Shell("env -u KVL_DEMO_SERVER_PORT KVL_NOTICE_ROOT=https://127.0.0.1:1/ " + bin + "/kvlhost --install " +
                    install_ + " --fast");
  EXPECT_EQ(ExitStatus(r), 1) << r.out;
  EXPECT_THAT(StageLine(r.out, "notice"), HasSubstr("FAILED: the boot screen shows 公告獲取失敗！")) << r.out;
  EXPECT_THAT(StageLine(r.out, "server"), HasSubstr("FAILED: ")) << r.out;
  EXPECT_THAT(StageLine(r.out, "bundle"), HasSubstr(" ok: ")) << r.out;
  EXPECT_THAT(StageLine(r.out, "path"), HasSubstr(" ok: ")) << r.out;
  EXPECT_THAT(r.out, HasSubstr("11 of 13 stages ok")) << r.out;
}

}  // namespace
