/*
 * Moves host values to the Lua stack and plain Lua values back. Going out, a visitor picks the
 * push for the type held in the variant; coming back, the Lua type tag picks the constructor.
 * Numbers return as doubles, so an integer does not keep its int64 type on a round trip.
 */
#include "platform/lua/Value.h"

namespace kvl::lua {

namespace {

struct Pusher {
  lua_State* L;
  void operator()(std::monostate) const { lua_pushnil(L); }
  void operator()(bool b) const { lua_pushboolean(L, b ? 1 : 0); }
  void operator()(double d) const { lua_pushnumber(L, d); }
  // Integers beyond 2^53 may be rounded here.
  void operator()(int64_t i) const { lua_pushnumber(L, static_cast<lua_Number>(i)); }
  void operator()(const std::string& s) const { lua_pushlstring(L, s.data(), s.size()); }
  void operator()(const Bytes& b) const {
    lua_pushlstring(L, reinterpret_cast<const char*>(b.data.data()), b.data.size());
  }
  void operator()(const LuaFunction& f) const { f.PushTo(L); }
  // Pushing nil for an incomplete object keeps the count of pushed values right.
  void operator()(const ObjectValue& o) const {
    if (o.ptr && o.push) {
      o.push(L, o.ptr);
    } else {
      lua_pushnil(L);
    }
  }
};

}  // namespace

// Strings and booleans are not converted; they give the fallback.
double Value::AsNumber(double fallback) const {
  if (const auto* d = std::get_if<double>(&v_)) return *d;
  if (const auto* i = std::get_if<int64_t>(&v_)) return static_cast<double>(*i);
  return fallback;
}

void Push(lua_State* L, const Value& v) { std::visit(Pusher{L}, v.storage()); }

Value ReadPlain(lua_State* L, int idx) {
  switch (lua_type(L, idx)) {
    case LUA_TBOOLEAN:
      return Value(lua_toboolean(L, idx) != 0);
    case LUA_TNUMBER:
      return Value(static_cast<double>(lua_tonumber(L, idx)));
    case LUA_TSTRING: {
      size_t len = 0;
      const char* s = lua_tolstring(L, idx, &len);
      return Value(std::string(s, len));
    }
    case LUA_TFUNCTION:
      return Value(LuaFunction::FromStack(L, idx));
    default:
      return {};
  }
}

}  // namespace kvl::lua
