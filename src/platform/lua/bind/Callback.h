#pragma once
// Callback parameters: three process-wide slots per callback type, filled by the
// callback registry at every state start and used by every bound member that
// takes, tests or returns a callback of that type.
//
//   creator(function, self table, withSelf) -> callback   a script function made
//                                                          into a native callback
//   check(L, idx) -> bool     the type test (nil or a callback object of the type)
//   push(L, callback)         the result form (a callback object; nil for none)
//
// A parameter takes nil (no callback), a Lua function (through the creator) or
// what the check accepts (taken as a script object of the type).  A type is a
// callback type when IsCallback<D> holds; every std::function is one.
#include <lua.hpp>

#include <functional>
#include <stdexcept>
#include <type_traits>

#include "platform/lua/bind/Readers.h"

namespace kvl::lua {

template <class D>
struct IsCallback : std::false_type {};
template <class Sig>
struct IsCallback<std::function<Sig>> : std::true_type {};

template <class D>
struct CallbackSlots {
  using Creator = D (*)(const LuaFunction& func, const LuaTable& self, bool withSelf);
  using Check = bool (*)(lua_State* L, int idx);
  using PushFn = void (*)(lua_State* L, const D& d);
  static inline Creator creator = nullptr;
  static inline Check check = nullptr;
  static inline PushFn push = nullptr;
};

template <class D>
  requires IsCallback<D>::value
struct Arg<D> {
  using Slots = CallbackSlots<D>;
  static D Read(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return D{};
    if (lua_isfunction(L, idx)) {
      if (!Slots::creator) throw std::runtime_error("Delegate " + PrintableName<D>() + " not register");
      return Slots::creator(LuaFunction::FromStack(L, idx), LuaTable{}, false);
    }
    if (Slots::check ? Slots::check(L, idx) : ToObject<D>(L, idx) != nullptr) {
      if (D* d = ToObject<D>(L, idx)) return *d;
    }
    detail::ThrowExpectedObject(L, idx, PrintableName<D>());
  }
  static bool Test(lua_State* L, int idx) {
    if (lua_isnil(L, idx) || lua_isfunction(L, idx)) return true;
    return Slots::check ? Slots::check(L, idx) : ToObject<D>(L, idx) != nullptr;
  }
  static void Push(lua_State* L, const D& d) {
    if (Slots::push) {
      Slots::push(L, d);
    } else if (d) {
      PushObjectCopy<D>(L, d);
    } else {
      lua_pushnil(L);
    }
  }
};

}  // namespace kvl::lua
