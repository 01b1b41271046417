#pragma once
// The engine log.  Every line goes to the hooks and, unless muted, to stderr as
// "[Type] message".  Thread-safe: Debug::* may be called from any thread; hooks run on
// the calling thread, never under the hook-list lock.
//
// Two switches:
//   set_muted(true)       stops printing to stderr; hooks are still called.
//   set_logEnabled(false) turns the logger off: log calls write nothing anywhere.
// Neither is reset by Player::Reset().
//
// Main-thread hooks (AddMainThreadLogHook) run only on the engine's main thread, the thread
// that runs the frames: a line written there reaches them at once; a line written on any
// other thread waits and reaches them at the next frame step (DeliverQueuedLines), lines
// in the order they were written.  Without a main thread (no player) they run at once.
//
// Hooks see a snapshot of the list taken when the line is written: a hook added while a
// line is delivered first sees the next line; a hook removed meanwhile is not called
// again once RemoveLogHook() has returned on that thread.  A hook that throws is
// reported on stderr (even when muted) and the other hooks still run.  A line written by
// a hook while it runs is printed but not handed to the hooks again (no endless loops).
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace kvl::engine {

enum class LogType { Error, Assert, Warning, Log, Exception };

// "Error", "Assert", "Warning", "Log", "Exception".
const char* LogTypeName(LogType type);

using HookId = std::uint64_t;  // 0 is never a valid id
using LogHook = std::function<void(const std::string& message, const std::string& stackTrace, LogType type)>;

class Debug {
 public:
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  static void LogAssertion(std::string_view message);
  static void LogException(const std::exception& e);
  static void LogException(std::string_view message);
  // One line of any type; the stack trace is the current callback description.
  static void Write(LogType type, std::string_view message);
  static void Write(LogType type, std::string_view message, std::string_view stackTrace);

  // A hook that runs on the thread that writes the line.
  static HookId AddLogHook(LogHook hook);
  static HookId AddMainThreadLogHook(LogHook hook);
  static void RemoveLogHook(HookId id);
  static void ClearLogHooks();
  static std::size_t logHookCount();

  // The player marks its thread as the main thread, and hands the lines written elsewhere
  // to the main-thread hooks at the start of every frame.
  static void SetMainThread();
  static void ClearMainThread();
  static void DeliverQueuedLines();

  static bool muted();
  static void set_muted(bool muted);
  static bool logEnabled();
  static void set_logEnabled(bool enabled);

  // "at Type.Callback" lines of the engine callbacks running on this thread, innermost
  // first, joined by "\n"; empty outside callbacks.
  static std::string CurrentStackTrace();
};

// Marks an engine callback on this thread for CurrentStackTrace().  Both texts must
// outlive the scope (string literals and TypeName() results do).
class CallbackScope {
 public:
  CallbackScope(const char* typeName, const char* callback);
  ~CallbackScope();
  CallbackScope(const CallbackScope&) = delete;
  CallbackScope& operator=(const CallbackScope&) = delete;

 private:
  const char* typeName_;
  const char* callback_;
  const CallbackScope* outer_;
  friend class Debug;
};

}  // namespace kvl::engine
