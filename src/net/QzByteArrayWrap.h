#pragma once
// Script binding of QzByteArray (global class table, New(int length)), and the
// shape of the net classes' array variables.
#include <lua.hpp>

#include <memory>
#include <type_traits>
#include <vector>

#include "platform/lua_engine/Bind.h"

namespace kvl {

class QzByteArrayWrap {
 public:
  // Registers into the open module (the global table).
  static void Register(lua::LuaState& state);
};

namespace wrap {

// A read-write variable holding a shared std::vector, seen by scripts as a
// native array: reads hand over the same array, writes take nil, a Lua
// sequence or a native array of the element type.
template <class Cls, auto M>
struct ArrayVar {
  using Ptr = std::remove_cvref_t<decltype(std::declval<Cls&>().*M)>;
  using T = typename Ptr::element_type::value_type;

  static int GetImpl(lua_State* L) {
    Cls* self = lua::detail::ReadVarSelf<Cls>(L, 2);
    lua::PushArray(L, lua::NativeArray<T>(self->*M));
    return 1;
  }
  static int SetImpl(lua_State* L) {
    Cls* self = lua::detail::ReadVarSelf<Cls>(L, 2);
    self->*M = lua::Arg<lua::NativeArray<T>>::Read(L, 3).shared();
    return 0;
  }
};

template <class Cls, auto M>
inline constexpr lua_CFunction ArrayGetter = &lua::Guarded<&ArrayVar<Cls, M>::GetImpl>;
template <class Cls, auto M>
inline constexpr lua_CFunction ArraySetter = &lua::Guarded<&ArrayVar<Cls, M>::SetImpl>;

}  // namespace wrap

}  // namespace kvl
