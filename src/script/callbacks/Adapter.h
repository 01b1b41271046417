#pragma once
// Adapters: what a native callback made from a script function is bound to.
//
// An adapter holds the script function, the self table (when made with one) and
// whether its callback passes the self table first (its bound operation: Call or
// CallWithSelf).  Invoking it calls the function in a protected call with the
// arguments by their push rules and reads the first result by the result's read
// rule; a script error or an unreadable result is thrown to the invoker as
// LuaException / ArgError with the stack restored.
//
// Off the thread of the function's state nothing enters Lua: a call without a
// result is queued through ScriptHost's main-thread call queue; a call with a
// result logs a warning and returns the do-nothing result.  Nothing is thrown
// there, so no exception leaves a worker thread's callback.
#include <lua.hpp>

#include <atomic>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/base/Callback.h"
#include "platform/engine/Debug.h"
#include "platform/lua/LuaException.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/LuaStateCore.h"
#include "platform/lua/bind/LuaRef.h"
#include "script/callbacks/Rules.h"
#include "script/core/ScriptHost.h"

namespace kvl::delegates {

// The identity of the Lua value a reference holds (null when absent).  Main thread.
const void* IdentityOf(const lua::LuaRef& ref);
const void* IdentityOf(const lua::LuaFunction& func);

// The script name of row `row` ("" for none).
std::string RowScriptName(int row);

class DelegateAdapter : public base::CallbackTarget {
 public:
  // Made on the function's thread; `self` is ignored unless withSelf.
  DelegateAdapter(int row, lua::LuaFunction func, lua::LuaTable self, bool withSelf);

  int row() const { return row_; }
  bool withSelf() const { return withSelf_; }
  const lua::LuaFunction& function() const { return func_; }
  const lua::LuaTable& self() const { return self_; }
  const void* functionId() const { return funcId_; }
  const void* selfId() const { return selfId_; }

  // Released function and no self table.
  bool IsAbsent() const { return !func_.IsAlive() && !self_.IsAlive(); }
  // Same live function and same self table (both absent, or the same table).
  bool SameAs(const DelegateAdapter& o) const {
    return func_.IsAlive() && o.func_.IsAlive() && funcId_ == o.funcId_ && selfId_ == o.selfId_ &&
           self_.IsAlive() == o.self_.IsAlive();
  }

  // Callbacks made on this adapter; removal releases the references with the last.
  void AddBinding() { bindings_.fetch_add(1, std::memory_order_relaxed); }
  bool DropBinding() { return bindings_.fetch_sub(1, std::memory_order_acq_rel) <= 1; }
  int bindings() const { return bindings_.load(std::memory_order_relaxed); }

  std::string Name() const { return RowScriptName(row_) + "_Event"; }

 protected:
  bool OnStateThread() const { return core_ && core_->OnOwnerThread(); }
  lua_State* MainL() const { return core_->L; }
  [[noreturn]] void ThrowReleased() const;
  void WarnOffThread() const;
  void ReportOffThread(const char* what) const noexcept;

 private:
  int row_;
  lua::LuaFunction func_;
  lua::LuaTable self_;
  bool withSelf_;
  const void* funcId_;
  const void* selfId_;
  std::shared_ptr<lua::detail::StateCore> core_;
  std::atomic<int> bindings_{0};
};

template <class D, class Sig = typename D::Signature>
class Adapter;

template <class D, class R, class... A>
class Adapter<D, R(A...)> final : public DelegateAdapter {
 public:
  using DelegateAdapter::DelegateAdapter;

  R Call(A... a) { return Run(false, a...); }
  R CallWithSelf(A... a) { return Run(true, a...); }

 private:
  R Run(bool passSelf, A... a) {
    if (!OnStateThread()) return OffThread(passSelf, a...);
    lua::LuaFunction f = function();  // own frames: the function may invoke us again
    if (!f.IsAlive()) ThrowReleased();
    if constexpr (sizeof...(A) == 0 && std::is_void_v<R>) {
      if (!passSelf) return f.PlainCall();
    }
    f.BeginPCall();
    lua_State* L = MainL();
    try {
      if (!lua_checkstack(L, static_cast<int>(sizeof...(A)) + 1)) throw lua::LuaException("Lua stack overflow");
      if (passSelf) PushArg(L, self());
      (PushArg<Plain<A>>(L, a), ...);
    } catch (...) {
      f.EndPCall();
      throw;
    }
    const int n = f.PCall();  // a failure has ended the call
    if constexpr (std::is_void_v<R>) {
      f.EndPCall();
    } else {
      try {
        R r = ReadResult<R>(L, lua_gettop(L) - n + 1);
        f.EndPCall();
        return r;
      } catch (...) {
        f.EndPCall();
        throw;
      }
    }
  }

  R OffThread(bool passSelf, A... a) noexcept {
    if constexpr (std::is_void_v<R>) {
      try {
        ScriptHost::Args args;
        args.reserve(sizeof...(A) + 1);
        if (passSelf) args.push_back(Held(self()));
        (args.push_back(Held<Plain<A>>(a)), ...);
        ScriptHost::CallFunction(function(), args);
      } catch (const std::exception& e) {
        ReportOffThread(e.what());
      }
    } else {
      WarnOffThread();
      return ZeroOf<R>();
    }
  }
};

}  // namespace kvl::delegates
