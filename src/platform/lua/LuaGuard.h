#pragma once
// The one choke point where native failures become Lua errors.  A C function
// written as `int Impl(lua_State*)` may throw; Guarded<Impl> catches, leaves the
// C++ frame (so no destructor is live) and only then raises the Lua error.
//
// Guarded<Impl> is an Entry: a C function that runs Impl under the guard.  The
// registrar takes only entries, so every member of a class table or library is
// guarded; an entry converts to lua_CFunction for the plain C API.
#include <cxxabi.h>
#include <lua.hpp>

#include <cstddef>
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

template <int (*Impl)(lua_State*)>
struct GuardedEntry;

}  // namespace detail

// A guarded C function; only Guarded<Impl> makes one (nullptr: none).
class Entry {
 public:
  constexpr Entry(std::nullptr_t) {}
  constexpr operator lua_CFunction() const { return fn_; }

 private:
  template <int (*Impl)(lua_State*)>
  friend struct detail::GuardedEntry;
  constexpr explicit Entry(lua_CFunction fn) : fn_(fn) {}

  lua_CFunction fn_ = nullptr;
};

namespace detail {

template <int (*Impl)(lua_State*)>
struct GuardedEntry {
  static int Call(lua_State* L) {
    const GuardResult r = RunGuarded<Impl>(L);
    if (!r.failed) return r.results;
    if (r.failedArg > 0) return luaL_argerror(L, r.failedArg, lua_tostring(L, -1));
    return lua_error(L);
  }
  static constexpr Entry kEntry{&Call};
};

}  // namespace detail

template <int (*Impl)(lua_State*)>
inline constexpr Entry Guarded = detail::GuardedEntry<Impl>::kEntry;

}  // namespace kvl::lua
