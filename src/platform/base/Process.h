#pragma once
// Starting programs and counting processes (desktop builds).  Programs are always
// started directly with an argument vector, never through a shell, so no argument can
// turn into a command.
#include <string>
#include <string_view>
#include <vector>

namespace kvl::base {

// Splits a command-line text into words.  Blanks (space, tab, newline) separate words;
// '...' and "..." group text (the quotes are dropped, the other kind of quote is literal
// inside); a backslash escapes a following quote or backslash and is literal before any
// other character, so folder paths keep their backslashes.  An empty quoted pair is an
// empty word.  Throws std::invalid_argument on an unterminated quote.
std::vector<std::string> SplitArguments(std::string_view text);

// Finds `name` as the shell would for a command without "/": the first executable file
// of that name in the folders of $PATH.  Empty when there is none.
std::string FindInPath(std::string_view name);

struct ProgramStart {
  std::string program;            // a path, or a bare name looked up in $PATH
  std::vector<std::string> args;  // without the program name
  std::string workingDir;         // empty: the current folder
};

// Starts the program, waits until it exits and returns its exit status (128 + signal
// number when a signal ended it).  A relative program path is taken from the current
// folder, not from workingDir.  Throws std::system_error when it cannot be started
// (missing, not executable, bad working folder).
int RunProgram(const ProgramStart& start);

// Starts the program and returns at once; a background thread reaps it.  Returns the
// process id.  Throws std::system_error when it cannot be started.
int StartProgram(const ProgramStart& start);

// The current process's name as the kernel keeps it (at most 15 bytes).
std::string CurrentProcessName();
// Running processes (zombies excluded) whose kernel name equals `name`.
int CountProcesses(std::string_view name);

}  // namespace kvl::base
