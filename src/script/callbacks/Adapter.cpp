#include "script/callbacks/Adapter.h"

namespace kvl::delegates {

const void* IdentityOf(const lua::LuaRef& ref) {
  lua::LuaState* state = ref.state();
  if (!ref.IsAlive() || !state) return nullptr;
  lua_State* L = state->L();
  ref.PushTo(L);
  const void* id = lua_topointer(L, -1);
  lua_pop(L, 1);
  return id;
}

const void* IdentityOf(const lua::LuaFunction& func) {
  lua::LuaState* state = func.state();
  if (!func.IsAlive() || !state) return nullptr;
  lua_State* L = state->L();
  func.PushTo(L);
  const void* id = lua_topointer(L, -1);
  lua_pop(L, 1);
  return id;
}

DelegateAdapter::DelegateAdapter(int row, lua::LuaFunction func, lua::LuaTable self, bool withSelf)
    : row_(row),
      func_(std::move(func)),
      self_(withSelf ? std::move(self) : lua::LuaTable{}),
      withSelf_(withSelf),
      funcId_(IdentityOf(func_)),
      selfId_(IdentityOf(self_)) {
  if (lua::LuaState* state = func_.state()) core_ = state->core();
}

void DelegateAdapter::ThrowReleased() const {
  throw lua::LuaException("the script function of callback " + Name() + " has been released");
}

void DelegateAdapter::WarnOffThread() const {
  try {
    engine::Debug::LogWarning("callback " + Name() +
                              " was invoked off its Lua state's thread: the script function is not called and the "
                              "default result is returned");
  } catch (...) {
  }
}

void DelegateAdapter::ReportOffThread(const char* what) const noexcept {
  try {
    engine::Debug::LogError("callback " + Name() + " could not be queued for the main thread: " + what);
  } catch (...) {
  }
}

}  // namespace kvl::delegates
