#pragma once
// The client base component: its creation step builds a Lua state, its destroy
// step calls the state's "OnApplicationQuit" and closes it.
//
// Awake builds the state in this order, one protected virtual per step (an
// override calls the base):
//   1 InitLoader      the chunk loader (the loader hook)
//   2 CreateState
//   3 OpenLibs        standard libraries and the chunk searcher
//   4 OpenExtraLibs   pb, struct, lpeg; socket.core / mime.core preloaded while
//                     LuaConst::openLuaSocket
//   5 ClearStack
//   6 Bind            the process-wide registration hooks: bind, then delegates
//   7 StartState      require kRuntimeModule through the loader
//   8 AttachLooper    a LuaLooper on the same scene object
//   9 OnLoadFinished  the start hook (does nothing here)
// A step that throws ends Awake there (the engine logs it); Destroy still
// closes whatever state was made.
#include <functional>
#include <memory>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/lua/LuaFileLoader.h"
#include "platform/lua/LuaState.h"
#include "platform/lua_engine/LuaLooper.h"

namespace kvl::lua {

class LuaClient : public engine::ScriptComponent {
 public:
  static constexpr std::string_view kRuntimeModule = "kvl.runtime";
  using RegistrationHook = std::function<void(LuaState&)>;

  // Run at step 6 of every state built from now on; empty hooks are skipped.
  static void SetRegistrationHooks(RegistrationHook bind, RegistrationHook delegates);

  ~LuaClient() override;

  void Awake() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

  // Calls the global "OnApplicationQuit" with the state still in place (a
  // script error is logged), then closes and forgets the state.  Without a
  // state, or while that call runs, it does nothing.
  virtual void Destroy();

  LuaState* luaState() const { return state_.get(); }
  LuaFileLoader* loader() const { return loader_.get(); }
  std::shared_ptr<LuaLooper> looper() const { return looper_.lock(); }

 protected:
  virtual std::unique_ptr<LuaFileLoader> InitLoader();
  virtual void CreateState();
  virtual void OpenLibs();
  virtual void OpenExtraLibs();
  virtual void ClearStack();
  virtual void Bind();
  virtual void StartState();
  virtual void AttachLooper();
  virtual void OnLoadFinished() {}

 private:
  std::unique_ptr<LuaFileLoader> loader_;
  std::shared_ptr<LuaState> state_;
  bool quitting_ = false;  // OnApplicationQuit is running
  std::weak_ptr<LuaLooper> looper_;
};

}  // namespace kvl::lua
