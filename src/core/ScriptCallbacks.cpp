#include "core/ScriptCallbacks.h"

#include <atomic>

namespace kvl {

namespace {

// LuaFunction::Invoke raises on a thread other than the state's.
void DirectCall(const lua::LuaFunction& func, const ScriptCallArgs& args) {
  lua::LuaFunction call = func;  // a call frame of its own
  call.Invoke(args);
}

std::atomic<ScriptCallRoute> route{&DirectCall};

}  // namespace

void SetScriptCallRoute(ScriptCallRoute r) { route.store(r ? r : &DirectCall); }

void CallScript(const lua::LuaFunction& func, const ScriptCallArgs& args, std::thread::id home) {
  if (!func.IsAlive()) return;
  if (std::this_thread::get_id() == home) {
    DirectCall(func, args);
  } else {
    route.load()(func, args);
  }
}

}  // namespace kvl
