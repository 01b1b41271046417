#pragma once
// How native objects travel to scripts as call arguments.  Every forwarder gets its push
// function from ScriptObjectPush<T>(), so the script form changes here in one place.
// For now an object goes as its text ("name (Type)"); a destroyed engine object as nil.
#include <lua.hpp>

#include <memory>
#include <string>
#include <type_traits>

#include "platform/engine/Object.h"
#include "platform/lua/Value.h"

namespace kvl {

namespace detail {
template <class T>
void PushObjectText(lua_State* L, const std::shared_ptr<void>& p) {
  const T* obj = static_cast<const T*>(p.get());
  if constexpr (std::is_base_of_v<engine::Object, T>) {
    if (!engine::Object::IsAlive(obj)) {
      lua_pushnil(L);
      return;
    }
  }
  const std::string text = obj->ToString();
  lua_pushlstring(L, text.data(), text.size());
}
}  // namespace detail

template <class T>
lua::ObjectValue::PushFn ScriptObjectPush() {
  return &detail::PushObjectText<T>;
}

// The script argument for `obj`; nil for null.
template <class T>
lua::Value ScriptObject(const std::shared_ptr<T>& obj) {
  if (!obj) return {};
  return lua::ObjectValue{obj, ScriptObjectPush<T>()};
}

}  // namespace kvl
