#pragma once
// Enumerations: each value is one script value (a userdata of the enumeration's
// class table) per state, so values compare with == and serve as table keys.
//
//   E.Name            the named value
//   E.IntToEnum(n)    the value of number n (named or not)
//   v:ToInt()         its number
//   tostring(v)       its name (the number for an unnamed value)
//
// Parameters of an enumeration type take only values of that enumeration.
#include <lua.hpp>

#include <type_traits>

#include "platform/lua/bind/Readers.h"
#include "platform/lua/bind/Registrar.h"

namespace kvl::lua {

template <class E>
  requires std::is_enum_v<E>
struct Arg<E> {
  static E Read(lua_State* L, int idx) {
    EnumBox* box = ToEnumBox(L, idx);
    if (!box || box->h.info != &Class<E>()) detail::ThrowExpectedObject(L, idx, PrintableName<E>());
    return static_cast<E>(box->value);
  }
  static bool Test(lua_State* L, int idx) {
    EnumBox* box = ToEnumBox(L, idx);
    return box && box->h.info == &Class<E>();
  }
  static void Push(lua_State* L, E v) { detail::PushEnum(L, Class<E>(), static_cast<int64_t>(v)); }
};

namespace detail {

template <class E>
int IntToEnumImpl(lua_State* L) {
  RequireCount(L, 1);
  const auto n = Arg<int64_t>::Read(L, 1);
  PushEnum(L, Class<E>(), n);
  return 1;
}

}  // namespace detail

template <class E>
void Registrar::BeginEnum(std::string_view name, std::string_view ns) {
  static_assert(std::is_enum_v<E>, "BeginEnum needs an enumeration type");
  Class<E>().SetNames(name, ns);
  OpenClass(&Class<E>(), nullptr, name, ns, Kind::Enum, true);
  AddEnumFunctions(Guarded<&detail::IntToEnumImpl<E>>);
}

}  // namespace kvl::lua
