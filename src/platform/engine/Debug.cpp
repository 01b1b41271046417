#include "platform/engine/Debug.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace kvl::engine {

namespace {

struct HookRecord {
  HookId id;
  LogHook fn;
  std::atomic<bool> removed{false};
};

struct LogState {
  std::mutex hooksMutex;
  std::vector<std::shared_ptr<HookRecord>> hooks;
  HookId nextId = 1;
  std::mutex printMutex;
  std::atomic<bool> muted{false};
  std::atomic<bool> enabled{true};
};

// Never destroyed: other threads and exit-time destructors may still log.
LogState& State() {
  static LogState* s = new LogState;
  return *s;
}

thread_local const CallbackScope* tCallbackTop = nullptr;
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

void CallHook(HookRecord& h, const std::string& message, const std::string& stack, LogType type) {
  try {
    h.fn(message, stack, type);
  } catch (const std::exception& e) {
    Print(std::string("[Error] log hook failed: ") + e.what() + "\n");
  } catch (...) {
    Print("[Error] log hook failed: unknown exception\n");
  }
}

void DeliverToHooks(const std::string& message, const std::string& stack, LogType type) {
  auto hooks = SnapshotHooks();
  if (hooks.empty()) return;
  ++tHookDepth;
  for (const auto& h : hooks)
    if (!h->removed.load()) CallHook(*h, message, stack, type);
  --tHookDepth;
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

HookId Debug::AddLogHook(LogHook hook) {
  if (!hook) return 0;
  LogState& s = State();
  std::lock_guard lock(s.hooksMutex);
  auto rec = std::make_shared<HookRecord>();
  rec->id = s.nextId++;
  rec->fn = std::move(hook);
  s.hooks.push_back(rec);
  return rec->id;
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
  tCallbackTop = this;
}

CallbackScope::~CallbackScope() { tCallbackTop = outer_; }

}  // namespace kvl::engine
