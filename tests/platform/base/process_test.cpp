/*
 * Checks argument splitting, program starting, path lookup and process counting, mostly against
 * real programs of the system. Splitting is plain text work and is tested from tables. The other
 * tests share a fixture that gives each of them its own temporary folder, fills it with shell
 * scripts or a renamed `sleep`, and then looks at exit statuses, written files, exceptions or
 * process counts.
 */
#include "platform/base/Process.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "support/TempDir.h"

extern char** environ;

namespace kvl::base {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAreArray;

TEST(SplitArguments, WordsQuotesAndEscapes) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
  } cases[] = {
      {"", {}},
      {" \t\n ", {}},
      {"a b  c", {"a", "b", "c"}},
      {"\"; touch /tmp/x\"", {"; touch /tmp/x"}},
      {"$(rm -rf /) | & > * `id`", {"$(rm", "-rf", "/)", "|", "&", ">", "*", "`id`"}},
      {"'a \"b\" c' \"it's\"", {"a \"b\" c", "it's"}},
      {"a\"b c\"d", {"ab cd"}},
      {"x '' y \"\"", {"x", "", "y", ""}},
      {"C:\\dir\\file.txt", {"C:\\dir\\file.txt"}},
      {"\\\"q\\\" \"in \\\"side\\\"\"", {"\"q\"", "in \"side\""}},
      {"a\\\\\"b c\"", {"a\\b c"}},
      {"'no \\' escapes", {"no \\", "escapes"}},
  };
  for (const Case& c : cases) EXPECT_THAT(SplitArguments(c.text), ElementsAreArray(c.words)) << c.text;
}

TEST(SplitArguments, UnterminatedQuoteIsAnError) {
  // In the fourth text the first quote is escaped and the second one opens without an end. In the
  // last, the quote after the backslash closes the word, so the final one opens a new, unfinished
  // quotation.
  for (const char* text : {"\"abc", "'abc", "a \"b", "\\\"\"", "'it\\'s'"})
    EXPECT_THROW(SplitArguments(text), std::invalid_argument) << text;
}

class ProcessTest : public ::testing::Test {
 protected:
  std::string Script(const std::string& name, const std::string& body, bool executable = true) {
    std::string path = dir + "/" + name;
    // The stream is a temporary and closes at the end of this statement. The script must be
    // complete and no longer open for writing before it is run.
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
    return path;
  }
  // A copy of `sleep` under a name of our own, so that its processes can be counted.
  std::string Sleeper() {
    // The random number keeps parallel or earlier runs from sharing the name, so a count can start
    // at zero.
    std::string name = "kvs" + std::to_string(std::random_device{}() % 1000000);
    fs::copy_file(FindInPath("sleep"), dir + "/" + name);
    fs::permissions(dir + "/" + name, fs::perms::owner_all);
    return name;
  }

  // Must stay above `dir`, which is initialized from it.
  kvl::test::TempDir tmp{"kvl-proc"};
  std::string dir = tmp.path();
};

TEST_F(ProcessTest, RunProgramReportsExitStatus) {
  struct Case {
    ProgramStart start;
    // A program ended by a signal reports 128 plus the signal number: the shell that kills itself
    // with signal 9 gives 137.
    int status;
  } cases[] = {
      {{"true", {}, {}}, 0},
      {{"sh", {"-c", "exit 3"}, {}}, 3},
      {{"sh", {"-c", "kill -9 $$"}, {}}, 128 + SIGKILL},
      {{"/bin/sh", {"-c", "test \"$(pwd)\" = /"}, "/"}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(RunProgram(c.start), c.status) << c.start.program;
}

TEST_F(ProcessTest, RunProgramRunsInItsFolderWithLiteralArguments) {
  std::string script = Script("dump.sh", "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > out.txt");
  fs::create_directory(dir + "/elsewhere");
  // A relative program path is taken from the current folder, not the working folder.
  std::string relative = fs::relative(script, fs::current_path()).string();
  for (const std::string& program : {script, relative}) {
    // The script writes out.txt relative to its working folder, so finding the file in "elsewhere"
    // proves the folder was set. Each argument comes back in its own brackets, the empty one
    // included.
    ASSERT_EQ(RunProgram({program, {"; touch x", "$(id)", ""}, dir + "/elsewhere"}), 0) << program;
    std::ifstream in(dir + "/elsewhere/out.txt");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "[; touch x]\n[$(id)]\n[]\n");
  }
  // Had a shell read the first argument, its `touch x` would have left this file.
  EXPECT_FALSE(fs::exists(dir + "/elsewhere/x"));
}

TEST_F(ProcessTest, ProgramsThatCannotStartThrow) {
  // The file exists but lacks the execute permission, so a mere check for existence would not
  // catch it.
  std::string plain = Script("plain.sh", "exit 0", false);
  const ProgramStart starts[] = {
      {"", {}, {}},
      {"no-such-program-kvl", {}, {}},
      {dir + "/missing", {}, {}},
      {plain, {}, {}},
      {"true", {}, dir + "/no-such-folder"},
  };
  for (const ProgramStart& s : starts) {
    EXPECT_THROW(RunProgram(s), std::system_error) << s.program << " in " << s.workingDir;
    EXPECT_THROW(StartProgram(s), std::system_error) << s.program;
  }
}

TEST_F(ProcessTest, FindInPathFindsExecutablesOnly) {
  EXPECT_THAT(FindInPath("sh"), ::testing::EndsWith("/sh"));
  // A name with a slash is not searched for, even where /bin/sh exists.
  for (const char* name : {"", "no-such-program-kvl", "bin/sh", "/bin/sh"}) EXPECT_EQ(FindInPath(name), "") << name;
}

TEST_F(ProcessTest, CountsRunningProcessesByName) {
  std::string name = Sleeper();
  EXPECT_EQ(CountProcesses(name), 0);
  std::vector<int> pids;
  // The programs sleep for 600 seconds, far longer than the test, so all three are still there to
  // be counted and have to be killed afterwards.
  for (int i = 0; i < 3; ++i) pids.push_back(StartProgram({dir + "/" + name, {"600"}, {}}));
  EXPECT_EQ(CountProcesses(name), 3);
  for (int pid : pids) ::kill(pid, SIGKILL);

  EXPECT_GE(CountProcesses(CurrentProcessName()), 1);
  EXPECT_EQ(CountProcesses(""), 0);
}

TEST_F(ProcessTest, ExitedButUnreapedProcessesDoNotCount) {
  std::string name = Sleeper();
  std::string path = dir + "/" + name;
  char* argv[] = {path.data(), const_cast<char*>("0"), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ), 0);
  siginfo_t info{};
  // WNOWAIT reports the exit without reaping the child. A plain wait would remove the zombie, and
  // the zero below would prove nothing.
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT), 0);  // exited, still a zombie
  EXPECT_EQ(CountProcesses(name), 0);
  ::waitpid(pid, nullptr, 0);
}

}  // namespace
}  // namespace kvl::base
