#include "platform/lua_engine/LuaLooper.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "platform/lua/LuaException.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/StackCheck.h"

namespace kvl::lua {

void LuaLooper::Attach(const std::shared_ptr<LuaState>& state) {
  state_ = state;
  update_ = state->GetFunction(kUpdateEntry);
  lateUpdate_ = state->GetFunction(kLateUpdateEntry);
  fixedUpdate_ = state->GetFunction(kFixedUpdateEntry);
}

// A failing listener is logged; the frame goes on.
template <class... A>
void LuaLooper::Fire(LuaFunction& entry, A... args) {
  // The event and the logging of its failure; the core alone is held, not the state.
  StackCheck check([this] {
    const std::shared_ptr<LuaState> state = state_.lock();
    return state ? state->core() : nullptr;
  }());
  try {
    entry.Call(args...);
  } catch (const LuaException& e) {
    engine::Debug::LogError(e.what());
  }
}

void LuaLooper::Update() {
  Fire(update_, static_cast<double>(engine::Time::deltaTime()),
       static_cast<double>(engine::Time::unscaledDeltaTime()));
}

void LuaLooper::LateUpdate() {
  Fire(lateUpdate_);
  if (std::shared_ptr<LuaState> state = state_.lock()) state->Collect();
}

void LuaLooper::FixedUpdate() { Fire(fixedUpdate_, static_cast<double>(engine::Time::fixedDeltaTime())); }

}  // namespace kvl::lua
