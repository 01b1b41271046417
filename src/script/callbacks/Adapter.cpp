/*
 * Carries a native callback into its script function. The constructor keeps the function, the self
 * table and their identities; CallFrame wraps one protected call, from BeginPCall through the
 * pushed arguments to the results, and ends it on the way out. The remaining methods serve calls
 * made off the state's thread, which are queued or logged instead.
 */
#include "script/callbacks/Adapter.h"

#include "script/core/ScriptHost.h"
#include "platform/engine/Debug.h"
#include "platform/lua/LuaException.h"

namespace kvl::delegates {

namespace {

const void* IdentityOfPushed(lua_State* L) {
  const void* id = lua_topointer(L, -1);
  lua_pop(L, 1);
  return id;
}

}  // namespace

const void* IdentityOf(const lua::LuaRef& ref) {
  lua::LuaState* state = ref.state();
  if (!ref.IsAlive() || !state) return nullptr;
  lua_State* L = state->L();
  lua::StackCheck check(L);
  ref.PushTo(L);
  return IdentityOfPushed(L);
}

const void* IdentityOf(const lua::LuaFunction& func) {
  lua::LuaState* state = func.state();
  if (!func.IsAlive() || !state) return nullptr;
  lua_State* L = state->L();
  lua::StackCheck check(L);
  func.PushTo(L);
  return IdentityOfPushed(L);
}

// func_ and self_ are declared before the ids, so IdentityOf reads the stored members, not the
// parameters already moved from.
DelegateAdapter::DelegateAdapter(int row, lua::LuaFunction func, lua::LuaTable self, bool withSelf)
    : row_(row),
      func_(std::move(func)),
      self_(withSelf ? std::move(self) : lua::LuaTable{}),
      withSelf_(withSelf),
      funcId_(IdentityOf(func_)),
      selfId_(IdentityOf(self_)) {
  if (lua::LuaState* state = func_.state()) core_ = state->core();
}

namespace {

// Runs first among CallFrame's initialisers, so a released function throws before core_ is
// dereferenced.
lua::LuaFunction LiveFunction(const DelegateAdapter& a) {
  if (!a.function().IsAlive())
    throw lua::LuaException("the script function of callback " + a.Name() + " has been released");
  return a.function();
}

}  // namespace

// The function is alive, so its state is open and L is its main thread.
DelegateAdapter::CallFrame::CallFrame(const DelegateAdapter& a, bool passSelf, int nargs)
    : f_(LiveFunction(a)), guard_(a.core_), L_(a.core_->L), check_(L_) {
  f_.BeginPCall();
  open_ = true;
  // A constructor that throws gets no destructor call, so the failing exits below end the call
  // themselves. The extra slot is for the self table.
  if (!lua_checkstack(L_, nargs + 1)) {
    f_.EndPCall();
    throw lua::LuaException("Lua stack overflow");
  }
  if (passSelf) {
    try {
      PushArg(L_, a.self());
    } catch (...) {
      f_.EndPCall();
      throw;
    }
  }
}

DelegateAdapter::CallFrame::~CallFrame() {
  if (open_) f_.EndPCall();
}

int DelegateAdapter::CallFrame::Invoke() {
  // Cleared during the call, because a failed PCall has already ended it and the destructor must
  // not end it twice.
  open_ = false;
  const int n = f_.PCall();  // a failure has ended the call
  open_ = true;
  // With two results and the stack top at 7, the first is at 6.
  return lua_gettop(L_) - n + 1;
}

void DelegateAdapter::WarnOffThread() const noexcept {
  // Building the message can throw, and an exception leaving a noexcept function would end the
  // program.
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

void DelegateAdapter::QueueCall(const std::vector<lua::Value>& args) const noexcept {
  try {
    ScriptHost::CallFunction(function(), args);
  } catch (const std::exception& e) {
    ReportOffThread(e.what());
  }
}

}  // namespace kvl::delegates
