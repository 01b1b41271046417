#pragma once
// StackCheck: a scope guard for every place where C++ enters Lua.  It records the
// stack height on entry and, when the scope ends normally, asserts that the height
// moved by exactly the declared net effect (0 for an entry that leaves nothing,
// +n for one that leaves n values, -n for one that consumes n).  A scope left by a
// C++ exception (a failed protected call's LuaException included) is not checked:
// its caller restores.
//
//   lua::StackCheck check(L);        // leaves the stack as it found it
//   lua::StackCheck check(L, +1);    // leaves one value
//   lua::StackCheck check(core);     // as check(L), skipped once the state is closed
//
// A Lua error raised inside a lua_CFunction unwinds the C++ frames as a foreign
// exception, which std::uncaught_exceptions() does not count, so a StackCheck there
// would be checked on the way out.  Code that Lua runs and that may raise (a
// lua_CFunction body, a helper it calls) uses ReturnCheck, which checks only where
// the code says so.
//
// A check belongs where the stack's fate depends on other code (a script, a hook, a
// loader, a pushed value, a restore by hand); a straight run of API calls needs none.
// The checks are asserts: the project builds with asserts on unless KVL_ASSERTS is off.
#include <lua.hpp>

#include <cassert>
#include <cstdio>
#include <exception>
#include <memory>

#include "platform/lua/LuaStateCore.h"

namespace kvl::lua {

namespace detail {

inline void ReportUnbalanced([[maybe_unused]] int top, [[maybe_unused]] int expected,
                             [[maybe_unused]] const char* what = "expected") {
#ifndef NDEBUG
  std::fprintf(stderr, "Lua stack unbalanced: height %d, %s %d\n", top, what, expected);
  assert(!"Lua stack unbalanced");
#endif
}

inline void CheckHeight([[maybe_unused]] lua_State* L, [[maybe_unused]] int expected) {
#ifndef NDEBUG
  if (const int top = lua_gettop(L); top != expected) ReportUnbalanced(top, expected);
#endif
}

}  // namespace detail

class StackCheck {
 public:
  explicit StackCheck(lua_State* L, int netEffect = 0)
      : L_(L), expected_(L ? lua_gettop(L) + netEffect : 0), exceptions_(std::uncaught_exceptions()) {}
  // For an entry that may run a script closing its own state: once the state is
  // really closed there is nothing left to check.  `core` must outlive the check.
  explicit StackCheck(const detail::StateCore& core, int netEffect = 0) : StackCheck(core.L, netEffect) {
    core_ = &core;
  }
  // As above, keeping the core alive (null: nothing to check).
  explicit StackCheck(std::shared_ptr<const detail::StateCore> core, int netEffect = 0)
      : StackCheck(core ? core->L : nullptr, netEffect) {
    core_ = core.get();
    owned_ = std::move(core);
  }
  StackCheck(const StackCheck&) = delete;
  StackCheck& operator=(const StackCheck&) = delete;

  ~StackCheck() {
#ifndef NDEBUG
    if (!L_ || (core_ && core_->L != L_)) return;  // no state, or closed inside the scope
    const int top = lua_gettop(L_);
    if (top != expected_ && std::uncaught_exceptions() <= exceptions_) detail::ReportUnbalanced(top, expected_);
#endif
  }

  // The height the scope must end at.
  int expected() const { return expected_; }

 private:
  lua_State* L_;
  int expected_;
  int exceptions_;
  const detail::StateCore* core_ = nullptr;
  std::shared_ptr<const detail::StateCore> owned_;
};

// The check for code that a Lua error may leave: made by Verify (or on the way
// out of a lua_CFunction by `return check.Return(n)`), never by a destructor.
class ReturnCheck {
 public:
  explicit ReturnCheck(lua_State* L, int netEffect = 0) : L_(L), expected_(lua_gettop(L) + netEffect) {}

  void Verify() const { detail::CheckHeight(L_, expected_); }
  int Return(int results) const {
    Verify();
    return results;
  }
  int expected() const { return expected_; }

 private:
  lua_State* L_;
  int expected_;
};

}  // namespace kvl::lua
