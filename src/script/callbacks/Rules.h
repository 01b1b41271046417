#pragma once
// How callback arguments reach scripts and how script results come back.
//
// PushArg<T>:   the push rule of a parameter kind (numbers, 64-bit values,
//               booleans, texts (nil when absent), light pointers, vector forms,
//               enumeration values, native arrays, any value by its run-time type,
//               value structures as copies, objects as script objects).
// ReadResult<R>: the read rule of a result kind, with the binding layer's checks
//               (integers truncated toward zero to their width).
// ZeroOf<R>:    the do-nothing result (all-zero quaternions and colours too).
// Held<T>:      an argument kept for a later call on the main thread.
#include <lua.hpp>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/base/Callback.h"
#include "platform/engine/Math.h"
#include "platform/lua/Value.h"
#include "platform/lua_engine/Bind.h"

namespace kvl::delegates {

template <class T>
using Plain = std::remove_cvref_t<T>;

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
  using Element = T;
};

template <class T>
void PushArg(lua_State* L, const T& v) {
  if constexpr (std::is_same_v<T, base::Text>) {
    if (v) {
      lua::Arg<std::string_view>::Push(L, *v);
    } else {
      lua_pushnil(L);
    }
  } else if constexpr (std::is_same_v<T, char16_t>) {
    lua_pushinteger(L, static_cast<lua_Integer>(v));
  } else if constexpr (IsVector<T>::value) {
    lua::PushArray(L, lua::NativeArray<typename IsVector<T>::Element>::Of(v));
  } else if constexpr (std::is_same_v<T, lua::Value>) {
    lua::Push(L, v);
  } else {
    lua::Arg<T>::Push(L, v);
  }
}

template <class R>
R ReadResult(lua_State* L, int idx) {
  if constexpr (std::is_same_v<R, base::Text>) {
    if (lua_isnoneornil(L, idx)) return std::nullopt;
    return std::string(lua::Arg<std::string_view>::Read(L, idx));
  } else {
    return lua::Arg<R>::Read(L, idx);
  }
}

template <class R>
R ZeroOf() {
  if constexpr (std::is_same_v<R, engine::Quaternion>) {
    return {0, 0, 0, 0};
  } else if constexpr (std::is_same_v<R, engine::Color>) {
    return {0, 0, 0, 0};
  } else {
    return R{};
  }
}

template <class T>
void PushHeld(lua_State* L, const std::shared_ptr<void>& p) {
  PushArg<T>(L, *static_cast<const T*>(p.get()));
}

template <class T>
lua::Value Held(const T& v) {
  return lua::Value(lua::ObjectValue{std::make_shared<T>(v), &PushHeld<T>});
}

}  // namespace kvl::delegates
