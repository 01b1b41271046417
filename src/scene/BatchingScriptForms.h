#pragma once
// Variable forms of the batching bindings that the member shapes lack: array fields
// seen as native arrays, optional work arrays, and weakly held objects.
#include <lua.hpp>

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/lua_engine/Bind.h"

namespace kvl::batching_forms {

template <class Cls, auto M>
using FieldOf = std::remove_cvref_t<decltype(std::declval<Cls&>().*M)>;

// A vector field read as a native array over the field itself, kept alive by the
// object: element writes reach the component and every read gives the same script
// value.  Writing the variable (the plain Setter) copies the given elements in.
template <class Cls, auto M>
int GetArrayViewImpl(lua_State* L) {
  using V = FieldOf<Cls, M>;
  Cls* self = lua::detail::ReadVarSelf<Cls>(L, 2);
  const lua::ObjectBox* box = lua::ToObjectBox(L, 1);
  lua::PushArray(L, lua::NativeArray<typename V::value_type>(std::shared_ptr<V>(box->keep, &(self->*M))));
  return 1;
}
template <class Cls, auto M>
inline constexpr lua_CFunction ArrayView = &lua::Guarded<&GetArrayViewImpl<Cls, M>>;

// An optional work array: nil while missing, else a copy of its elements.  A copy,
// because writing nil removes the array a view would point into.
template <class Cls, auto M>
int GetOptionalArrayImpl(lua_State* L) {
  using T = typename FieldOf<Cls, M>::value_type::value_type;
  const auto& field = lua::detail::ReadVarSelf<Cls>(L, 2)->*M;
  if (field) {
    lua::PushArray(L, lua::NativeArray<T>::Of(*field));
  } else {
    lua_pushnil(L);
  }
  return 1;
}
template <class Cls, auto M>
int SetOptionalArrayImpl(lua_State* L) {
  using T = typename FieldOf<Cls, M>::value_type::value_type;
  Cls* self = lua::detail::ReadVarSelf<Cls>(L, 2);
  lua::NativeArray<T> a = lua::Arg<lua::NativeArray<T>>::Read(L, 3);
  if (a) {
    self->*M = *a;
  } else {
    (self->*M).reset();
  }
  return 0;
}
template <class Cls, auto M>
inline constexpr lua_CFunction OptionalArrayGetter = &lua::Guarded<&GetOptionalArrayImpl<Cls, M>>;
template <class Cls, auto M>
inline constexpr lua_CFunction OptionalArraySetter = &lua::Guarded<&SetOptionalArrayImpl<Cls, M>>;

// A weakly held object: nil once it is gone.
template <class Cls, auto M>
int GetWeakImpl(lua_State* L) {
  lua::PushObject(L, (lua::detail::ReadVarSelf<Cls>(L, 2)->*M).lock());
  return 1;
}
template <class Cls, auto M>
int SetWeakImpl(lua_State* L) {
  using T = typename FieldOf<Cls, M>::element_type;
  Cls* self = lua::detail::ReadVarSelf<Cls>(L, 2);
  self->*M = lua::Arg<std::shared_ptr<T>>::Read(L, 3);
  return 0;
}
template <class Cls, auto M>
inline constexpr lua_CFunction WeakGetter = &lua::Guarded<&GetWeakImpl<Cls, M>>;
template <class Cls, auto M>
inline constexpr lua_CFunction WeakSetter = &lua::Guarded<&SetWeakImpl<Cls, M>>;

}  // namespace kvl::batching_forms
