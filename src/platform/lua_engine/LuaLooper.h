#pragma once
// Drives the runtime's per-frame script events of one state and runs its
// per-frame collection step (after the late events).  Does nothing once the
// state is gone or closed.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/lua/LuaFunction.h"

namespace kvl::lua {

class LuaState;

class LuaLooper : public engine::ScriptComponent {
 public:
  // Entry points of the runtime chunk, looked up in the state.
  static constexpr const char* kUpdateEntry = "kvl.runtime.Update";
  static constexpr const char* kLateUpdateEntry = "kvl.runtime.LateUpdate";
  static constexpr const char* kFixedUpdateEntry = "kvl.runtime.FixedUpdate";

  // Binds to a state whose runtime chunk has run.
  void Attach(const std::shared_ptr<LuaState>& state);

  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;

 private:
  template <class... A>
  void Fire(LuaFunction& entry, A... args);

  std::weak_ptr<LuaState> state_;
  LuaFunction update_;
  LuaFunction lateUpdate_;
  LuaFunction fixedUpdate_;
};

}  // namespace kvl::lua
