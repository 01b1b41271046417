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
//
// Adapter<Sig> depends on the signature only: every row of one signature shares it.
#include <lua.hpp>

#include <atomic>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/base/Callback.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/LuaStateCore.h"
#include "platform/lua/StackCheck.h"
#include "platform/lua/Value.h"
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
  // One protected call of the function on its state's thread.  Opening it pushes
  // the function and, when asked, the self table; the caller pushes the other
  // arguments onto L(), then Invoke runs the call.  Ending the scope ends the call
  // with the stack as it was found (checked), also after a failed read of the
  // results; a failed call has ended itself when Invoke throws.
  class CallFrame {
   public:
    CallFrame(const DelegateAdapter& a, bool passSelf, int nargs);
    ~CallFrame();
    CallFrame(const CallFrame&) = delete;
    CallFrame& operator=(const CallFrame&) = delete;

    lua_State* L() const { return L_; }
    // Calls with the pushed arguments; the index of the first result.
    int Invoke();

   private:
    lua::LuaFunction f_;                   // own frames: the function may invoke us again
    lua::detail::CallGuard guard_;         // the state stays open until the check is done
    lua_State* L_;
    lua::StackCheck check_;
    bool open_ = false;
  };

  bool OnStateThread() const { return core_ && core_->OnOwnerThread(); }
  void WarnOffThread() const noexcept;
  void ReportOffThread(const char* what) const noexcept;
  // Hands the call to the main-thread queue; a failure is reported.
  void QueueCall(const std::vector<lua::Value>& args) const noexcept;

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

// An adapter made for a row: (row, function, self table, with self).
using MakeAdapter = std::shared_ptr<DelegateAdapter> (*)(int, const lua::LuaFunction&, const lua::LuaTable&, bool);

template <class Sig>
class Adapter;

template <class R, class... A>
class Adapter<R(A...)> final : public DelegateAdapter {
 public:
  using DelegateAdapter::DelegateAdapter;

  static std::shared_ptr<DelegateAdapter> Make(int row, const lua::LuaFunction& func, const lua::LuaTable& self,
                                               bool withSelf) {
    return std::make_shared<Adapter>(row, func, self, withSelf);
  }

  R Call(A... a) { return Run(false, a...); }
  R CallWithSelf(A... a) { return Run(true, a...); }

  // The do-nothing callback's operation.
  static R Nothing(A...) {
    if constexpr (!std::is_void_v<R>) return ZeroOf<R>();
  }

 private:
  R Run(bool passSelf, A... a) {
    if (!OnStateThread()) return OffThread(passSelf, a...);
    CallFrame call(*this, passSelf, static_cast<int>(sizeof...(A)));
    (PushArg<Plain<A>>(call.L(), a), ...);
    const int first = call.Invoke();
    if constexpr (!std::is_void_v<R>) return ReadResult<R>(call.L(), first);
  }

  R OffThread(bool passSelf, A... a) noexcept {
    if constexpr (std::is_void_v<R>) {
      std::vector<lua::Value> args;
      try {
        args.reserve(sizeof...(A) + 1);
        if (passSelf) args.push_back(Held(self()));
        (args.push_back(Held<Plain<A>>(a)), ...);
      } catch (const std::exception& e) {
        ReportOffThread(e.what());
        return;
      }
      QueueCall(args);
    } else {
      WarnOffThread();
      return ZeroOf<R>();
    }
  }
};

}  // namespace kvl::delegates
