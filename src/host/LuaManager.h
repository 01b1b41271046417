#pragma once
// The game scene's controller: owns the main Lua state, runs its start module, attaches
// the state to ScriptHost (the host's way into scripts: GetFunction / CallFunction with
// the main-thread rule and the main-thread call queue) and runs that queue, one call per
// frame.  Also the per-frame "AppearEvent" tick, log, pause and focus forwarding, and
// shut-down.
#include <memory>
#include <string>

#include "platform/engine/Debug.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua_engine/LuaClient.h"
#include "script/core/ScriptHost.h"

namespace kvl {

// The main-thread call queue and the state access are ScriptHost's; LuaManager is their
// component, and scripts reach them as its static functions.
class LuaManager : public lua::LuaClient, public ScriptHost {
 public:
  LuaManager();
  ~LuaManager() override;
  const char* TypeName() const override { return "LuaManager"; }

  static int getTop();
  static void LogTraceback();
  static void Test() {}

  // Shut-down: log hook removed, AppearEvent(nil, 18), cache disposed, state closed.
  void Destroy() override;

 protected:
  std::unique_ptr<lua::LuaFileLoader> InitLoader() override;
  void OnLoadFinished() override {}
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;

 private:
  static void ForwardLogLine(const std::string& message, const std::string& stack, engine::LogType type);

  Args arg_;  // {nil, Update}: the per-frame AppearEvent arguments, built once
  lua::LuaFunction mAppearEventFunc_;
  engine::HookId logHook_{};
  bool hooked_ = false;
};

}  // namespace kvl
