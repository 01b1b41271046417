#pragma once
// How native objects travel to scripts as call arguments.  Every forwarder gets its push
// function from ScriptObjectPush<T>(), so the script form changes here in one place.
// An object goes as its script object (the same script value while scripts hold it); a
// null or destroyed engine object as nil.  The object's class, or a script base of it,
// must be registered in the receiving state.
#include <memory>
#include <type_traits>

#include "platform/lua/Value.h"
#include "platform/lua/bind/ScriptObject.h"

namespace kvl {

template <class T>
lua::ObjectValue::PushFn ScriptObjectPush() {
  return &lua::detail::PushSharedAs<std::remove_cv_t<T>>;  // what ObjectValueOf<T> hands out
}

// The script argument for `obj`; nil for null.
template <class T>
lua::Value ScriptObject(const std::shared_ptr<T>& obj) {
  if (!obj) return {};
  return lua::ObjectValueOf(obj);
}

}  // namespace kvl
