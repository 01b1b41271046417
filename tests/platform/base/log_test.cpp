// The log and the folders of the layers below the engine, in a program without it.
#include "platform/base/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Folders.h"

namespace kvl::base {
namespace {

// Capture is installed by its address and carries no state, so the lines it gets land here. The
// list lives as long as the process, which is why the test clears it before installing the sink.
std::vector<std::string> g_lines;

void Capture(LogLevel level, std::string_view text) {
  const char* name = level == LogLevel::Error ? "Error" : level == LogLevel::Warning ? "Warning" : "Log";
  g_lines.push_back(std::string(name) + ":" + std::string(text));
}

TEST(BaseLogTest, LinesGoToTheInstalledSinkElseToStderr) {
  ::testing::internal::CaptureStderr();
  WriteLog(LogLevel::Warning, "before");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[Warning] before\n");

  g_lines.clear();
  EXPECT_EQ(SetLogSink(&Capture), nullptr);  // stderr was the sink
  WriteLog(LogLevel::Log, "l");
  WriteLog(LogLevel::Warning, "w");
  WriteLog(LogLevel::Error, "e");
  // Passing null takes Capture out again and hands it back as the previous sink. From here stderr
  // is the target once more, so "after" shows up there and the three captured lines stay three.
  EXPECT_EQ(SetLogSink(nullptr), &Capture);
  EXPECT_EQ(g_lines, (std::vector<std::string>{"Log:l", "Warning:w", "Error:e"}));

  ::testing::internal::CaptureStderr();
  WriteLog(LogLevel::Error, "after");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[Error] after\n");
  EXPECT_EQ(g_lines.size(), 3u);
}

TEST(BaseLogTest, FoldersAreEmptyUntilSomeoneInstallsThem) {
  EXPECT_EQ(DataPath(), "");
  EXPECT_EQ(PersistentDataPath(), "");
  SetProgramFolders({[] { return std::string("/data"); }, [] { return std::string("/persistent"); }});
  EXPECT_EQ(DataPath(), "/data");
  EXPECT_EQ(PersistentDataPath(), "/persistent");
  // An empty value drops both functions. The setting is process-wide, so leaving it would show in
  // later tests.
  SetProgramFolders({});
  EXPECT_EQ(DataPath(), "");
}

}  // namespace
}  // namespace kvl::base
