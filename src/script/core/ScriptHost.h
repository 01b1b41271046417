#pragma once
// The host's way into the main Lua state, for every subsystem: cached lookups of its
// globals and protected calls with the main-thread rule.  Calls from other threads,
// and calls made before the state has started, wait in the main-thread call queue;
// the game scene's controller (host/LuaManager) attaches its state, marks the main
// thread and runs one queued call per frame.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "platform/lua/LuaFunction.h"
#include "platform/lua/Value.h"

namespace kvl {

namespace lua {
class LuaClient;
class LuaState;
}  // namespace lua

class ScriptHost {
 public:
  using Args = std::vector<lua::Value>;
  using FunctionList = std::map<std::string, lua::LuaFunction>;

  // Cached lookup of a global of the main state.  Off the main thread only the cache is read.
  static lua::LuaFunction GetFunction(const std::string& name);
  // Protected call of `func` with `args`; queued when off the main thread or before start.
  static void CallFunction(const lua::LuaFunction& func, const Args& args);
  // Call of the global `funcName` without arguments; dropped until IsInit.
  static void CallFunction(const std::string& funcName);
  // Lookup and protected call of the global `funcName` with `args`.
  static void CallFunction(const std::string& funcName, const Args& args);
  static void ToRunInMainThread(const lua::LuaFunction& func, const Args& args);
  static bool CheckThread();

  // The attached state, or null (none attached, or closed).
  static lua::LuaState* mLua();
  static FunctionList mLuaFunctionList();
  static void set_mLuaFunctionList(FunctionList list);
  static size_t QueueLength();

  static inline std::atomic<bool> IsInit{false};
  static inline std::atomic<uint32_t> StartThreadId{0};

  // Restores the process-wide state (tests only).
  static void ResetForTest();

 protected:
  // Runs the oldest queued call; false when the queue is empty.
  static bool RunOneQueued();
  static void DisposeCache();

  // The client whose state is the main state, or null.
  static inline lua::LuaClient* instance_ = nullptr;

 private:
  struct ByName { std::string name; };
  struct ByNameWithArgs { std::string name; Args args; };
  struct ByFunction { lua::LuaFunction func; Args args; };
  using Pending = std::variant<ByFunction, ByName, ByNameWithArgs>;

  static void Enqueue(Pending entry);

  static inline std::mutex queueLock_;  // guards the queue and the cache
  static inline std::deque<Pending> functionsToRunInMainThread_;
  static inline FunctionList cache_;
};

}  // namespace kvl
