#pragma once
// Internal: throwing argument readers for the modules written here (run under
// Guarded, so a refusal becomes luaL_argerror at that position).
#include <lua.hpp>

#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/lua/LuaGuard.h"

namespace kvl::lua::detail {

inline std::string Expected(lua_State* L, int arg, const char* what) {
  return std::string(what) + " expected, got " + luaL_typename(L, arg);
}

inline std::string_view ArgString(lua_State* L, int arg) {
  size_t len = 0;
  const char* s = lua_type(L, arg) == LUA_TSTRING || lua_type(L, arg) == LUA_TNUMBER
                      ? lua_tolstring(L, arg, &len)
                      : nullptr;
  if (!s) throw ArgError(arg, Expected(L, arg, "string"));
  return {s, len};
}

inline double ArgNumber(lua_State* L, int arg) {
  if (lua_type(L, arg) != LUA_TNUMBER) throw ArgError(arg, Expected(L, arg, "number"));
  return lua_tonumber(L, arg);
}

// An integral number in [lo, hi].
inline long long ArgInteger(lua_State* L, int arg, double lo, double hi) {
  const double d = ArgNumber(L, arg);
  if (d != std::floor(d) || d < lo || d > hi) throw ArgError(arg, "integer out of range");
  return static_cast<long long>(d);
}

inline long long OptInteger(lua_State* L, int arg, long long fallback, double lo, double hi) {
  return lua_isnoneornil(L, arg) ? fallback : ArgInteger(L, arg, lo, hi);
}

inline void CheckStack(lua_State* L, int n) {
  if (!lua_checkstack(L, n)) throw std::runtime_error("Lua stack overflow");
}

}  // namespace kvl::lua::detail
