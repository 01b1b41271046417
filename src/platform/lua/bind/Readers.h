#pragma once
// Argument readers, type tests and result pushers, one Arg<T> per parameter kind.
//
//   static T    Read(lua_State*, int idx)   converts or throws ArgError (raised as
//                                           luaL_argerror at idx by the member shape)
//   static bool Test(lua_State*, int idx)   the type test that picks among forms of
//                                           equal argument count; raises nothing
//   static void Push(lua_State*, const T&)  the result form
//
// The primary template is the kind "object of a bound class taken by value" (a
// value structure): a script object of T or of a derived class, copied.  Other
// kinds specialise it; further kinds (callbacks, vectors) live in their headers.
// Reading numbers and booleans allocates nothing.
#include <lua.hpp>

#include <any>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaGuard.h"
#include "platform/lua/Value.h"
#include "platform/lua/bind/Box.h"
#include "platform/lua/bind/Int64.h"
#include "platform/lua/bind/LuaRef.h"
#include "platform/lua/bind/ScriptObject.h"
#include "platform/lua/bind/TypeName.h"

namespace kvl::lua {

// A wrong argument count of a single-form function or of __eq.
class CountError : public std::runtime_error {
 public:
  explicit CountError(int given)
      : std::runtime_error("no overload for method takes '" + std::to_string(given) + "' arguments") {}
};

namespace detail {

inline void RequireCount(lua_State* L, int n) {
  if (lua_gettop(L) != n) throw CountError(lua_gettop(L));
}

// "{expected} expected, got {Lua type name}".
[[noreturn]] void ThrowExpected(lua_State* L, int idx, std::string_view expected);
// As ThrowExpected, but a script object is named by its class.
[[noreturn]] void ThrowExpectedObject(lua_State* L, int idx, std::string_view expected);
// The class name of a box of ours, else the Lua type name.
std::string GotName(lua_State* L, int idx);

// A number or a string Lua reads as a number.
inline bool ToNumberOrText(lua_State* L, int idx, lua_Number* out) {
  const int t = lua_type(L, idx);
  if (t != LUA_TNUMBER && !(t == LUA_TSTRING && lua_isnumber(L, idx))) return false;
  *out = lua_tonumber(L, idx);
  return true;
}

// Truncation toward zero into 64 bits; out-of-range and NaN saturate (to 0 for NaN).
inline int64_t TruncateToInt64(double d) {
  if (!(d == d)) return 0;
  if (d >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (d <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(d);
}

template <class T>
concept SmallInteger = std::is_same_v<T, int8_t> || std::is_same_v<T, uint8_t> || std::is_same_v<T, int16_t> ||
                       std::is_same_v<T, uint16_t> || std::is_same_v<T, char16_t> || std::is_same_v<T, int32_t> ||
                       std::is_same_v<T, uint32_t>;
template <class T>
concept WideInteger = std::is_same_v<T, long> || std::is_same_v<T, long long> || std::is_same_v<T, unsigned long> ||
                      std::is_same_v<T, unsigned long long>;

}  // namespace detail

// ---------------------------------------------------------------- objects

template <class T>
struct Arg {
  static constexpr bool kObject = true;
  static T Read(lua_State* L, int idx) {
    if (T* p = ToObject<T>(L, idx)) return *p;
    detail::ThrowExpectedObject(L, idx, PrintableName<T>());
  }
  static bool Test(lua_State* L, int idx) { return ToObject<T>(L, idx) != nullptr; }
  static void Push(lua_State* L, const T& v) { PushObjectCopy<T>(L, v); }
};

template <class T>
struct Arg<std::shared_ptr<T>> {
  static std::shared_ptr<T> Read(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return nullptr;
    if (auto p = ToSharedObject<T>(L, idx)) return p;
    detail::ThrowExpectedObject(L, idx, PrintableName<T>());
  }
  static bool Test(lua_State* L, int idx) { return lua_isnil(L, idx) || ToObject<T>(L, idx) != nullptr; }
  static void Push(lua_State* L, const std::shared_ptr<T>& p) { PushObject(L, p); }
};

// ---------------------------------------------------------------- numbers

template <detail::SmallInteger T>
struct Arg<T> {
  static T Read(lua_State* L, int idx) {
    lua_Number d;
    if (!detail::ToNumberOrText(L, idx, &d)) detail::ThrowExpected(L, idx, "number");
    // Toward zero, then the parameter's width by its low bits (-1 -> byte 255).
    return static_cast<T>(static_cast<uint64_t>(detail::TruncateToInt64(d)));
  }
  static bool Test(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TNUMBER; }
  static void Push(lua_State* L, T v) {
    if constexpr (std::is_same_v<T, int32_t>) {
      lua_pushinteger(L, v);
    } else {
      lua_pushnumber(L, static_cast<lua_Number>(v));
    }
  }
};

template <class T>
  requires std::is_floating_point_v<T>
struct Arg<T> {
  static T Read(lua_State* L, int idx) {
    lua_Number d;
    if (!detail::ToNumberOrText(L, idx, &d)) detail::ThrowExpected(L, idx, "number");
    return static_cast<T>(d);
  }
  static bool Test(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TNUMBER; }
  static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
};

template <>
struct Arg<Decimal> {
  static Decimal Read(lua_State* L, int idx) { return {Arg<double>::Read(L, idx)}; }
  static bool Test(lua_State* L, int idx) { return Arg<double>::Test(L, idx); }
  static void Push(lua_State* L, Decimal v) { lua_pushnumber(L, v.value); }
};

// long and ulong: a number or a 64-bit integer value.
template <detail::WideInteger T>
struct Arg<T> {
  static T Read(lua_State* L, int idx) {
    if (lua_type(L, idx) == LUA_TNUMBER) {
      const lua_Number d = lua_tonumber(L, idx);
      if constexpr (std::is_signed_v<T>) {
        return static_cast<T>(detail::TruncateToInt64(d));
      } else {
        if (d >= 18446744073709551615.0) return std::numeric_limits<T>::max();
        if (d >= 0) return static_cast<T>(d);
        return static_cast<T>(static_cast<uint64_t>(detail::TruncateToInt64(d)));
      }
    }
    if (Int64Box* box = ToInt64Box(L, idx)) return static_cast<T>(box->bits);
    detail::ThrowExpected(L, idx, "long");
  }
  static bool Test(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TNUMBER || ToInt64Box(L, idx); }
  static void Push(lua_State* L, T v) {
    if constexpr (std::is_signed_v<T>) {
      PushInt64(L, static_cast<int64_t>(v));
    } else {
      PushUInt64(L, static_cast<uint64_t>(v));
    }
  }
};

template <>
struct Arg<bool> {
  static bool Read(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TBOOLEAN) detail::ThrowExpected(L, idx, "boolean");
    return lua_toboolean(L, idx) != 0;
  }
  static bool Test(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TBOOLEAN; }
  static void Push(lua_State* L, bool v) { lua_pushboolean(L, v ? 1 : 0); }
};

// ---------------------------------------------------------------- text

// A text parameter: a string, or a number (its text).  nil is refused: a member
// whose native side takes an absent text reads std::optional<std::string>.  The type
// test passes nil, so that a form with a text parameter is chosen for it.
template <>
struct Arg<std::string_view> {
  static std::string_view Read(lua_State* L, int idx) {
    const int t = lua_type(L, idx);
    if (t != LUA_TSTRING && t != LUA_TNUMBER) detail::ThrowExpectedObject(L, idx, "string");
    size_t len = 0;
    const char* s = lua_tolstring(L, idx, &len);
    return {s, len};
  }
  static bool Test(lua_State* L, int idx) { return lua_isnil(L, idx) || lua_type(L, idx) == LUA_TSTRING; }
  // Up to the first zero character, as text results are.
  static void Push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.substr(0, v.find('\0')).size()); }
};

template <>
struct Arg<std::string> {
  static std::string Read(lua_State* L, int idx) { return std::string(Arg<std::string_view>::Read(L, idx)); }
  static bool Test(lua_State* L, int idx) { return Arg<std::string_view>::Test(L, idx); }
  static void Push(lua_State* L, const std::string& v) { lua_pushstring(L, v.c_str()); }
};

// ---------------------------------------------------------------- absent values

// A value that may be absent (a text, an array ...): nil (or a missing argument)
// reads as none, anything else as T reads it; none pushes nil.
template <class T>
struct Arg<std::optional<T>> {
  static std::optional<T> Read(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return std::nullopt;
    return Arg<T>::Read(L, idx);
  }
  static bool Test(lua_State* L, int idx) { return lua_isnil(L, idx) || Arg<T>::Test(L, idx); }
  static void Push(lua_State* L, const std::optional<T>& v) {
    if (v) {
      Arg<T>::Push(L, *v);
    } else {
      lua_pushnil(L);
    }
  }
};

// An object held weakly: read as a shared object (nil for none), pushed as the
// object while it lives, else nil.
template <class T>
struct Arg<std::weak_ptr<T>> {
  static std::weak_ptr<T> Read(lua_State* L, int idx) { return Arg<std::shared_ptr<T>>::Read(L, idx); }
  static bool Test(lua_State* L, int idx) { return Arg<std::shared_ptr<T>>::Test(L, idx); }
  static void Push(lua_State* L, const std::weak_ptr<T>& p) { PushObject(L, p.lock()); }
};

// A free value slot: any script value, kept as a Value; nil empties it.  A slot
// holding a native value of another kind reads nil.
template <>
struct Arg<std::any> {
  static std::any Read(lua_State* L, int idx);
  static bool Test(lua_State*, int) { return true; }
  static void Push(lua_State* L, const std::any& v);
};

// ---------------------------------------------------------------- references

template <>
struct Arg<LuaFunction> {
  static LuaFunction Read(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return {};
    if (!lua_isfunction(L, idx)) detail::ThrowExpected(L, idx, "function");
    return LuaFunction::FromStack(L, idx);
  }
  static bool Test(lua_State* L, int idx) { return lua_isnil(L, idx) || lua_isfunction(L, idx); }
  static void Push(lua_State* L, const LuaFunction& f) { f.PushTo(L); }
};

template <>
struct Arg<LuaTable> {
  static LuaTable Read(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return {};
    if (!lua_istable(L, idx)) detail::ThrowExpected(L, idx, "table");
    return LuaTable::FromStack(L, idx);
  }
  static bool Test(lua_State* L, int idx) { return lua_isnil(L, idx) || lua_istable(L, idx); }
  static void Push(lua_State* L, const LuaTable& t) { t.PushTo(L); }
};

// Raw pointers: nil (the zero pointer) or a light userdata.
template <>
struct Arg<void*> {
  static void* Read(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return nullptr;
    if (!lua_islightuserdata(L, idx)) detail::ThrowExpected(L, idx, "IntPtr");
    return lua_touserdata(L, idx);
  }
  static bool Test(lua_State* L, int idx) { return lua_isnil(L, idx) || lua_islightuserdata(L, idx); }
  static void Push(lua_State* L, void* p) {
    if (p) {
      lua_pushlightuserdata(L, p);
    } else {
      lua_pushnil(L);
    }
  }
};

// A routine handed to scripts as a stepping function (a result only): each call
// runs one step and returns true while the routine wants another frame.  A
// routine that ended or failed is dropped, as the engine's runner drops it.
struct Routine {
  std::function<bool()> step;
};
template <>
struct Arg<Routine> {
  static void Push(lua_State* L, Routine routine);
};

// The root object type: nil, booleans, numbers, strings, functions; script
// objects (their native object); tables and other values as references.
template <>
struct Arg<Value> {
  static Value Read(lua_State* L, int idx);
  static bool Test(lua_State*, int) { return true; }
  static void Push(lua_State* L, const Value& v) { kvl::lua::Push(L, v); }
};

// A Lua table of keys to values (the script form of a native map).
template <class K, class V>
struct Arg<std::map<K, V>> {
  static std::map<K, V> Read(lua_State* L, int idx) {
    std::map<K, V> out;
    if (lua_isnoneornil(L, idx)) return out;
    if (!lua_istable(L, idx)) detail::ThrowExpected(L, idx, PrintableName<std::map<K, V>>());
    const int t = idx > 0 ? idx : lua_gettop(L) + idx + 1;
    lua_pushnil(L);
    while (lua_next(L, t)) {
      const int top = lua_gettop(L);
      if (!Arg<K>::Test(L, top - 1) || !Arg<V>::Test(L, top)) {
        lua_pop(L, 2);
        detail::ThrowExpected(L, t, PrintableName<std::map<K, V>>());
      }
      lua_pushvalue(L, top - 1);  // a key read as text must not change the key lua_next sees
      K key = Arg<K>::Read(L, top + 1);
      out.insert_or_assign(std::move(key), Arg<V>::Read(L, top));
      lua_settop(L, top - 1);
    }
    return out;
  }
  static bool Test(lua_State* L, int idx) { return lua_isnil(L, idx) || lua_istable(L, idx); }
  static void Push(lua_State* L, const std::map<K, V>& m) {
    lua_createtable(L, 0, static_cast<int>(m.size()));
    for (const auto& [k, v] : m) {
      Arg<K>::Push(L, k);
      Arg<V>::Push(L, v);
      lua_rawset(L, -3);
    }
  }
};

}  // namespace kvl::lua
