#pragma once
// The one choke point where native failures become Lua errors.  A C function
// written as `int Impl(lua_State*)` may throw; Guarded<Impl> catches, leaves the
// C++ frame (so no destructor is live) and only then raises the Lua error.
#include <cxxabi.h>
#include <lua.hpp>

#include <exception>
#include <stdexcept>
#include <string>

namespace kvl::lua {

// An argument refused by a reader: raised as luaL_argerror(arg, message).
class ArgError : public std::runtime_error {
 public:
  ArgError(int arg, const std::string& message) : std::runtime_error(message), arg_(arg) {}
  int arg() const { return arg_; }

 private:
  int arg_;
};

namespace detail {

// Result of a guarded run: results >= 0, or a failure whose text is on the stack.
struct GuardResult {
  int results = 0;
  int failedArg = 0;  // > 0: argument error at that position
  bool failed = false;
};

template <int (*Impl)(lua_State*)>
GuardResult RunGuarded(lua_State* L) noexcept {
  try {
    return {Impl(L), 0, false};
  } catch (const ArgError& e) {
    lua_pushstring(L, e.what());
    return {0, e.arg(), true};
  } catch (const std::exception& e) {
    lua_pushstring(L, e.what());
  } catch (...) {
    // A Lua error raised inside Impl unwinds as a foreign exception; its value
    // is already on the stack top and is raised again after the frame.
    if (!abi::__cxa_current_exception_type()) return {0, 0, true};
    lua_pushliteral(L, "unknown native failure");
  }
  return {0, 0, true};
}

}  // namespace detail

template <int (*Impl)(lua_State*)>
int Guarded(lua_State* L) {
  const detail::GuardResult r = detail::RunGuarded<Impl>(L);
  if (!r.failed) return r.results;
  if (r.failedArg > 0) return luaL_argerror(L, r.failedArg, lua_tostring(L, -1));
  return lua_error(L);
}

}  // namespace kvl::lua
