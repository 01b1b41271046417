/*
 * Writes log lines to stderr and passes them to registered hooks. The public log calls end in the
 * three-argument Write, which prints first and then calls DeliverToHooks. That function runs
 * ordinary hooks on the writing thread and either runs main-thread hooks at once or queues the
 * line for DeliverQueuedLines. Hooks are called from a copy of the list with its lock released, so
 * they may log or change the list themselves. Stack traces come from a per-thread chain of
 * CallbackScope objects.
 */
#include "platform/engine/Debug.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/Log.h"

namespace kvl::engine {

namespace {

// Held by shared_ptr because snapshots can outlive the list entry. AddHook fills id, fn and
// mainThread before the record is published, and they stay unchanged after that, so they are read
// without a lock. Only removed changes later, hence the atomic.
struct HookRecord {
  HookId id;
  LogHook fn;
  bool mainThread = false;
  std::atomic<bool> removed{false};
};

struct QueuedLine {
  std::string message, stack;
  LogType type;
};

// Each mutex guards one concern, and no function here takes a second one while holding the first,
// so there is no lock order to keep. Preserve that when adding code.
struct LogState {
  std::mutex hooksMutex;
  std::vector<std::shared_ptr<HookRecord>> hooks;
  HookId nextId = 1;
  std::mutex queueMutex;
  std::deque<QueuedLine> queued;  // lines from other threads, for the main-thread hooks
  std::mutex mainMutex;
  std::thread::id mainThread;     // default: none
  std::mutex printMutex;
  std::atomic<bool> muted{false};
  std::atomic<bool> enabled{true};
};

// Never destroyed: other threads and exit-time destructors may still log.
LogState& State() {
  static LogState* s = new LogState;
  return *s;
}

// Innermost callback scope on this thread. Being thread-local, it needs no lock, and a trace shows
// only the writing thread's callbacks.
thread_local const CallbackScope* tCallbackTop = nullptr;
// Above zero while this thread is inside CallHooks. Write and DeliverQueuedLines test it to keep
// hooks from being re-entered.
thread_local int tHookDepth = 0;

void Print(const std::string& line) {
  std::lock_guard lock(State().printMutex);
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

std::vector<std::shared_ptr<HookRecord>> SnapshotHooks() {
  LogState& s = State();
  std::lock_guard lock(s.hooksMutex);
  return s.hooks;
}

// Failures go straight to Print rather than through Write, so they appear even when muted and do
// not reach the hooks. Catching here also lets the remaining hooks run and CallHooks restore
// tHookDepth.
void CallHook(HookRecord& h, const std::string& message, const std::string& stack, LogType type) {
  try {
    h.fn(message, stack, type);
  } catch (const std::exception& e) {
    Print(std::string("[Error] log hook failed: ") + e.what() + "\n");
  } catch (...) {
    Print("[Error] log hook failed: unknown exception\n");
  }
}

bool OnMainThread(bool& haveMain) {
  LogState& s = State();
  std::lock_guard lock(s.mainMutex);
  // A default-constructed thread id stands for no thread, so it never equals the id of a running
  // one. Callers use haveMain to tell "no main thread" from "another thread is main".
  haveMain = s.mainThread != std::thread::id();
  return s.mainThread == std::this_thread::get_id();
}

// Hooks of one kind (main-thread or not) in the list order.
void CallHooks(const std::vector<std::shared_ptr<HookRecord>>& hooks, bool mainThread, const std::string& message,
               const std::string& stack, LogType type) {
  ++tHookDepth;
  for (const auto& h : hooks)
    if (h->mainThread == mainThread && !h->removed.load()) CallHook(*h, message, stack, type);
  --tHookDepth;
}

void DeliverQueued() {
  LogState& s = State();
  for (;;) {
    QueuedLine line;
    {
      // The lock covers only the pop. Holding it during the hooks would block other threads that
      // queue lines. Lines that arrive meanwhile are picked up by a later turn of the same loop.
      std::lock_guard lock(s.queueMutex);
      if (s.queued.empty()) return;
      line = std::move(s.queued.front());
      s.queued.pop_front();
    }
    // A new snapshot for each line, so hooks added or removed while one line was delivered count
    // for the next.
    CallHooks(SnapshotHooks(), true, line.message, line.stack, line.type);
  }
}

void DeliverToHooks(const std::string& message, const std::string& stack, LogType type) {
  auto hooks = SnapshotHooks();
  if (hooks.empty()) return;
  const bool anyMain = std::any_of(hooks.begin(), hooks.end(), [](const auto& h) { return h->mainThread; });
  bool haveMain = false;
  // The order of the operands matters: OnMainThread fills haveMain before !haveMain reads it. With
  // no main thread set it returns false and leaves haveMain false, so here becomes true and the
  // line is delivered at once.
  const bool here = !anyMain || OnMainThread(haveMain) || !haveMain;
  if (!here) {  // queued before the other hooks hear of it, so that the next frame surely sees it
    LogState& s = State();
    std::lock_guard lock(s.queueMutex);
    s.queued.push_back({message, stack, type});
  }
  CallHooks(hooks, false, message, stack, type);
  if (anyMain && here) {
    DeliverQueued();  // what other threads wrote before comes first
    CallHooks(SnapshotHooks(), true, message, stack, type);
  }
}

HookId AddHook(LogHook hook, bool mainThread) {
  // An empty function is refused with id 0, which RemoveLogHook will not find because ids start at
  // 1.
  if (!hook) return 0;
  LogState& s = State();
  std::lock_guard lock(s.hooksMutex);
  auto rec = std::make_shared<HookRecord>();
  rec->id = s.nextId++;
  rec->fn = std::move(hook);
  rec->mainThread = mainThread;
  s.hooks.push_back(rec);
  return rec->id;
}

}  // namespace

const char* LogTypeName(LogType type) {
  switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
  }
  return "Log";
}

void Debug::Log(std::string_view message) { Write(LogType::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogType::Error, message); }
void Debug::LogAssertion(std::string_view message) { Write(LogType::Assert, message); }
void Debug::LogException(const std::exception& e) { Write(LogType::Exception, e.what()); }
void Debug::LogException(std::string_view message) { Write(LogType::Exception, message); }

void Debug::Write(LogType type, std::string_view message) {
  // Checked before the trace is built, so a disabled logger does not pay for walking the scopes.
  // The overload below checks again for callers that pass their own trace.
  if (!State().enabled.load()) return;
  Write(type, message, CurrentStackTrace());
}

void Debug::Write(LogType type, std::string_view message, std::string_view stackTrace) {
  LogState& s = State();
  if (!s.enabled.load()) return;
  std::string msg(message);
  if (!s.muted.load()) Print(std::string("[") + LogTypeName(type) + "] " + msg + "\n");
  // A line written by a hook is not fed back to the hooks.
  if (tHookDepth == 0) DeliverToHooks(msg, std::string(stackTrace), type);
}

HookId Debug::AddLogHook(LogHook hook) { return AddHook(std::move(hook), false); }
HookId Debug::AddMainThreadLogHook(LogHook hook) { return AddHook(std::move(hook), true); }

void Debug::SetMainThread() {
  std::lock_guard lock(State().mainMutex);
  State().mainThread = std::this_thread::get_id();
}

void Debug::ClearMainThread() {
  {
    std::lock_guard lock(State().mainMutex);
    State().mainThread = {};
  }
  // Lines still waiting for main-thread hooks are dropped, not delivered, so a main thread set
  // later does not receive them.
  std::lock_guard lock(State().queueMutex);
  State().queued.clear();
}

void Debug::DeliverQueuedLines() {
  bool haveMain = false;
  if (OnMainThread(haveMain) && tHookDepth == 0) DeliverQueued();
}

void Debug::RemoveLogHook(HookId id) {
  LogState& s = State();
  std::lock_guard lock(s.hooksMutex);
  auto it = std::find_if(s.hooks.begin(), s.hooks.end(), [id](const auto& h) { return h->id == id; });
  if (it == s.hooks.end()) return;
  (*it)->removed = true;
  s.hooks.erase(it);
}

void Debug::ClearLogHooks() {
  LogState& s = State();
  std::lock_guard lock(s.hooksMutex);
  for (auto& h : s.hooks) h->removed = true;
  s.hooks.clear();
}

std::size_t Debug::logHookCount() {
  LogState& s = State();
  std::lock_guard lock(s.hooksMutex);
  return s.hooks.size();
}

bool Debug::muted() { return State().muted.load(); }
void Debug::set_muted(bool muted) { State().muted = muted; }
bool Debug::logEnabled() { return State().enabled.load(); }
void Debug::set_logEnabled(bool enabled) { State().enabled = enabled; }

std::string Debug::CurrentStackTrace() {
  std::string out;
  // Walks from the innermost scope outwards. A Reset scope opened inside an Update scope of type
  // Door gives "at Door.Reset", then "at Door.Update".
  for (const CallbackScope* s = tCallbackTop; s; s = s->outer_) {
    if (!out.empty()) out += '\n';
    out += "at ";
    out += s->typeName_;
    out += '.';
    out += s->callback_;
  }
  return out;
}

CallbackScope::CallbackScope(const char* typeName, const char* callback)
    : typeName_(typeName), callback_(callback), outer_(tCallbackTop) {
  // outer_ has already saved the previous top in the initializer list. Scopes must end in reverse
  // order of creation, as local variables do, because the destructor simply puts outer_ back.
  tCallbackTop = this;
}

CallbackScope::~CallbackScope() { tCallbackTop = outer_; }

namespace {

// The lines of the layers below the engine come to this log.
void BelowEngineSink(base::LogLevel level, std::string_view text) {
  switch (level) {
    case base::LogLevel::Error: Debug::LogError(text); break;
    case base::LogLevel::Warning: Debug::LogWarning(text); break;
    default: Debug::Log(text); break;
  }
}

// The comma expression installs the sink during static initialization of this file. Lines may
// arrive before other statics exist, which works because State() builds itself on first use.
[[maybe_unused]] const bool kBelowEngineSinkInstalled = (base::SetLogSink(&BelowEngineSink), true);

}  // namespace

}  // namespace kvl::engine
