/*
 * Splits argument text into words, starts programs and counts running ones by name. Both ways of
 * starting go through Spawn, which resolves the program to a path, prepares the child's folder and
 * signals, and calls posix_spawn without a shell. RunProgram then blocks for the exit code, while
 * StartProgram returns the pid at once and leaves the waiting to a detached thread. Counting
 * relies on Linux's /proc, with ReadStat parsing each process's entry.
 */
#include "platform/base/Process.h"

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

extern char** environ;

namespace kvl::base {

// ---- argument words ----

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsQuote(char c) { return c == '"' || c == '\''; }

}  // namespace

// Quotes join text to the word around them rather than starting a new one: x"y z"'' gives the
// single word xy z. Blank runs make no empty words, and a quote left open throws.
std::vector<std::string> SplitArguments(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;  // an empty quoted pair still makes a word
  char quote = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    bool escapable = i + 1 < text.size() && (IsQuote(text[i + 1]) || text[i + 1] == '\\');
    if (c == '\\' && quote != '\'' && escapable) {
      word += text[++i];
      inWord = true;
    } else if (quote) {
      if (c == quote) quote = 0;
      else word += c;
    } else if (IsQuote(c)) {
      quote = c;
      inWord = true;
    } else if (IsBlank(c)) {
      if (inWord) words.push_back(std::move(word));
      // A moved-from string has unspecified contents, so it must be cleared before the next word
      // is built in it.
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (quote) throw std::invalid_argument("unterminated quote in arguments: " + std::string(text));
  if (inWord) words.push_back(std::move(word));
  return words;
}

// Returns the first executable regular file in $PATH order. The result is empty when nothing
// matches, PATH is unset, or the name is empty or contains a slash.
std::string FindInPath(std::string_view name) {
  const char* path = std::getenv("PATH");
  if (name.empty() || name.find('/') != std::string_view::npos || !path) return {};
  std::string_view dirs(path);
  while (true) {
    std::size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    // An empty entry stands for the current folder: with PATH /bin::/usr/bin, the second candidate
    // is ./name.
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + std::string(name);
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
    if (colon == std::string_view::npos) return {};
    dirs.remove_prefix(colon + 1);
  }
}

// ---- starting ----

namespace {

[[noreturn]] void FailStart(int err, const std::string& program) {
  throw std::system_error(err, std::generic_category(), "start program " + program);
}

// The path that will be executed: bare names from $PATH, relative paths made absolute so
// that the child's change of folder does not change which file runs.
std::string ResolveProgram(const std::string& program) {
  if (program.empty()) FailStart(ENOENT, "(empty name)");
  if (program.find('/') == std::string::npos) {
    std::string found = FindInPath(program);
    if (found.empty()) FailStart(ENOENT, program);
    return found;
  }
  std::error_code ec;
  auto absolute = std::filesystem::absolute(program, ec);
  if (ec) FailStart(ec.value(), program);
  return absolute.string();
}

// Owns the two posix_spawn settings objects for the length of one call. It is not copyable,
// because a copy would destroy the same objects twice.
class SpawnSetup {
 public:
  explicit SpawnSetup(const std::string& workingDir) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attr_);
    if (!workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions_, workingDir.c_str());
    // The child starts clean: nothing blocked, and SIGPIPE back to its default even when
    // this process ignores it.
    sigset_t none, pipe;
    sigemptyset(&none);
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    posix_spawnattr_setsigmask(&attr_, &none);
    posix_spawnattr_setsigdefault(&attr_, &pipe);
    posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnSetup() {
    posix_spawnattr_destroy(&attr_);
    posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attr() const { return &attr_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attr_;
};

pid_t Spawn(const ProgramStart& start) {
  std::string path = ResolveProgram(start.program);
  std::vector<char*> argv;
  // The child sees the name as the caller wrote it, not the resolved path. These pointers borrow
  // the strings in start, which must stay unchanged until posix_spawn returns.
  argv.push_back(const_cast<char*>(start.program.c_str()));
  for (const std::string& a : start.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  SpawnSetup setup(start.workingDir);
  pid_t pid = 0;
  // posix_spawn returns its error number directly, so err is passed on instead of errno.
  int err = posix_spawn(&pid, path.c_str(), setup.actions(), setup.attr(), argv.data(), environ);
  if (err) FailStart(err, start.program);
  return pid;
}

// Folds both endings into one number, as shells do: a normal exit gives its own code, while death
// by signal 9 gives 128 + 9 = 137.
int WaitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "wait for program");
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

}  // namespace

int RunProgram(const ProgramStart& start) { return WaitFor(Spawn(start)); }

int StartProgram(const ProgramStart& start) {
  pid_t pid = Spawn(start);
  // A finished child remains a zombie until its parent waits for it, so this thread collects it
  // and discards the exit code. Exceptions are swallowed because one leaving a thread function
  // would terminate the whole process.
  std::thread([pid] {
    try {
      WaitFor(pid);
    } catch (...) {
    }
  }).detach();
  return pid;
}

// ---- counting ----

namespace {

struct ProcStat {
  std::string name;
  char state = '?';
};

// /proc/<pid>/stat is "pid (name) state ..."; the name may itself hold ") ", so the
// last ')' ends it.
std::optional<ProcStat> ReadStat(const std::string& dir) {
  std::ifstream in(dir + "/stat");
  std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t open = line.find('('), close = line.rfind(')');
  // close + 2 skips the bracket and the space after it to reach the state letter, so the line must
  // extend at least that far. An unreadable file leaves the line empty and ends here too.
  if (open == std::string::npos || close == std::string::npos || close < open || close + 2 >= line.size())
    return std::nullopt;
  // For "42 (a) b) S 1", open is 3 and close is 8: the name is the 4 characters "a) b" and the
  // state is line[10], 'S'.
  return ProcStat{line.substr(open + 1, close - open - 1), line[close + 2]};
}

bool IsPidName(const char* s) {
  if (!*s) return false;
  for (; *s; ++s)
    if (*s < '0' || *s > '9') return false;
  return true;
}

}  // namespace

std::string CurrentProcessName() {
  auto st = ReadStat("/proc/self");
  if (!st) throw std::runtime_error("cannot read /proc/self/stat");
  return st->name;
}

// Compares with the short name the kernel keeps for a process, the same form CurrentProcessName
// returns. The calling process is counted too if its name matches.
int CountProcesses(std::string_view name) {
  std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), ::closedir);
  if (!proc) throw std::system_error(errno, std::generic_category(), "open /proc");
  int count = 0;
  while (dirent* e = ::readdir(proc.get())) {
    if (!IsPidName(e->d_name)) continue;
    auto st = ReadStat(std::string("/proc/") + e->d_name);  // gone meanwhile: skipped
    // Z (zombie) and X (dead) entries have already ended, though /proc may still list them.
    if (st && st->name == name && st->state != 'Z' && st->state != 'X') ++count;
  }
  return count;
}

}  // namespace kvl::base
