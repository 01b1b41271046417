#pragma once
// StackCheck: a scope guard for every place where C++ enters Lua.  It records the
// stack height on entry and, when the scope ends normally, asserts that the height
// moved by exactly the declared net effect (0 for an entry that leaves nothing,
// +n for one that leaves n values, -n for one that consumes n).  A scope left by an
// exception (a Lua error unwinding included) is not checked: its caller restores.
//
//   lua::StackCheck check(L);        // leaves the stack as it found it
//   lua::StackCheck check(L, +1);    // leaves one value
//
// The check is an assert: the project builds with asserts on unless KVL_ASSERTS is off.
#include <lua.hpp>

#include <cassert>
#include <cstdio>
#include <exception>

namespace kvl::lua {

class StackCheck {
 public:
  explicit StackCheck(lua_State* L, int netEffect = 0)
      : L_(L), expected_(L ? lua_gettop(L) + netEffect : 0), exceptions_(std::uncaught_exceptions()) {}
  StackCheck(const StackCheck&) = delete;
  StackCheck& operator=(const StackCheck&) = delete;

  ~StackCheck() {
#ifndef NDEBUG
    if (!L_ || std::uncaught_exceptions() > exceptions_) return;
    const int top = lua_gettop(L_);
    if (top != expected_) {
      std::fprintf(stderr, "Lua stack unbalanced: height %d, expected %d\n", top, expected_);
      assert(top == expected_ && "Lua stack unbalanced");
    }
#endif
  }

  // The height the scope must end at.
  int expected() const { return expected_; }

 private:
  lua_State* L_;
  int expected_;
  int exceptions_;
};

}  // namespace kvl::lua
