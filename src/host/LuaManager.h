#pragma once
// The game scene's controller: owns the main Lua state, runs its start module, and is
// the host's only way into scripts (GetFunction / CallFunction with the main-thread rule
// and the main-thread call queue).  Also the per-frame "AppearEvent" tick, log, pause and
// focus forwarding, and shut-down.
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/lua/LuaClient.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/Value.h"

namespace kvl {

class LuaManager : public lua::LuaClient {
 public:
  using Args = std::vector<lua::Value>;
  using FunctionList = std::map<std::string, lua::LuaFunction>;

  LuaManager();
  ~LuaManager() override;
  const char* TypeName() const override { return "LuaManager"; }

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
  static int getTop();
  static void LogTraceback();
  static void Test() {}

  // The state of the live controller, or null.
  static lua::LuaState* mLua();
  static FunctionList mLuaFunctionList();
  static void set_mLuaFunctionList(FunctionList list);
  static size_t QueueLength();

  static inline std::atomic<bool> IsInit{false};
  static inline std::atomic<uint32_t> StartThreadId{0};

  // Shut-down: log hook removed, AppearEvent(nil, 18), cache disposed, state closed.
  void Destroy() override;

  // Restores the process-wide state (tests only).
  static void ResetForTest();

 protected:
  std::unique_ptr<lua::LuaFileLoader> InitLoader() override;
  void OnLoadFinished() override {}
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;

 private:
  struct ByName { std::string name; };
  struct ByNameWithArgs { std::string name; Args args; };
  struct ByFunction { lua::LuaFunction func; Args args; };
  using Pending = std::variant<ByFunction, ByName, ByNameWithArgs>;

  static void Enqueue(Pending entry);
  static bool RunOneQueued();
  static void ProtectedCall(lua::LuaState& state, const lua::LuaFunction& func, const Args& args);
  static void DisposeCache();
  static void ForwardLogLine(const std::string& message, const std::string& stack, engine::LogType type);

  static inline std::mutex queueLock_;  // guards the queue and the cache
  static inline std::deque<Pending> functionsToRunInMainThread_;
  static inline FunctionList cache_;
  static inline LuaManager* instance_ = nullptr;

  Args arg_;  // {nil, Update}: the per-frame AppearEvent arguments, built once
  lua::LuaFunction mAppearEventFunc_;
  engine::HookId logHook_{};
  bool hooked_ = false;
};

}  // namespace kvl
