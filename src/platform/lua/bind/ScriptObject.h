#pragma once
// Script objects: the userdata through which scripts hold native objects.
//
// One script object per live native object per state: a weak-valued table keyed
// by the object's complete address gives the same userdata back while scripts
// hold it (equal under ==, usable as a table key).  The userdata holds a strong
// reference and has the class table of the most derived class of the object's
// run-time type that is registered in the state as its metatable.  Null objects
// and destroyed live objects (base::LiveObject: the engine's) are pushed as nil.
#include <lua.hpp>

#include <memory>
#include <type_traits>
#include <utility>

#include "platform/lua/LuaGuard.h"
#include "platform/lua/Value.h"
#include "platform/lua/bind/Box.h"
#include "platform/lua/bind/ClassInfo.h"

namespace kvl::lua {

namespace detail {

// `p` typed as `from`, cast up the script-base chain to `to`; null when `to` is
// not on the chain.
void* CastPtr(void* p, const ClassInfo* from, const ClassInfo& to);
inline void* CastBox(const ObjectBox& box, const ClassInfo& to) { return CastPtr(box.ptr, box.h.info, to); }

// Pushes the script object of `p` (typed as `info`, kept alive by `keep`), or
// nil.  Without `identity` every push makes a new userdata (value copies).
void PushObjectRaw(lua_State* L, std::shared_ptr<void> keep, void* p, const ClassInfo& info, bool identity = true);

// The live object in the box, or null for a class of no live objects.
base::LiveObject* LiveObjectOf(const ObjectBox& box);

template <class T>
T* CastTo(const ObjectBox& box) {
  if (box.h.info == &Class<T>()) return static_cast<T*>(box.ptr);
  if (void* p = CastBox(box, Class<T>())) return static_cast<T*>(p);
  // Live-object classes whose script-base chain is not fully registered still
  // convert through their common root.
  if constexpr (std::is_base_of_v<base::LiveObject, T>) {
    if (base::LiveObject* o = LiveObjectOf(box)) return dynamic_cast<T*>(o);
  }
  return nullptr;
}

}  // namespace detail

template <class T>
void PushObject(lua_State* L, const std::shared_ptr<T>& p) {
  using U = std::remove_cv_t<T>;
  U* raw = const_cast<U*>(p.get());
  detail::PushObjectRaw(L, std::shared_ptr<void>(p, static_cast<void*>(raw)), raw, Class<U>());
}

// A native value structure handed over as a copy (a new userdata each time).
template <class T>
void PushObjectCopy(lua_State* L, T value) {
  auto copy = std::make_shared<T>(std::move(value));
  T* raw = copy.get();
  detail::PushObjectRaw(L, std::move(copy), raw, Class<T>(), false);
}

// The object at `idx` as T: null for anything but a script object of T or a
// class derived from it.  Destroyed live objects are returned as they are.
template <class T>
T* ToObject(lua_State* L, int idx) {
  ObjectBox* box = ToObjectBox(L, idx);
  return box ? detail::CastTo<std::remove_cv_t<T>>(*box) : nullptr;
}

template <class T>
std::shared_ptr<T> ToSharedObject(lua_State* L, int idx) {
  ObjectBox* box = ToObjectBox(L, idx);
  T* p = box ? detail::CastTo<std::remove_cv_t<T>>(*box) : nullptr;
  return p ? std::shared_ptr<T>(box->keep, p) : nullptr;
}

namespace detail {
int ObjectToStringImpl(lua_State* L);
int EngineObjectEqualsImpl(lua_State* L);
}  // namespace detail

// The class kind's defaults: __tostring of every class (the native text form;
// "null!!" for a value that is not a script object) and __eq of live-object
// classes, the engine's (the same native object; a destroyed object equals nil).
inline constexpr Entry ObjectToString = Guarded<&detail::ObjectToStringImpl>;
inline constexpr Entry EngineObjectEquals = Guarded<&detail::EngineObjectEqualsImpl>;

// Argument values holding native objects: Value's ObjectValue pushes them as
// script objects.
namespace detail {
struct HeldObject {
  std::shared_ptr<void> keep;
  void* ptr;
  const ClassInfo* info;
};
void PushHeldObject(lua_State* L, const std::shared_ptr<void>& held);
template <class T>
void PushSharedAs(lua_State* L, const std::shared_ptr<void>& p) {
  PushObject<T>(L, std::static_pointer_cast<T>(p));
}
}  // namespace detail

template <class T>
ObjectValue ObjectValueOf(std::shared_ptr<T> p) {
  using U = std::remove_cv_t<T>;
  if (!p) return {};
  return ObjectValue{std::const_pointer_cast<U>(std::move(p)), &detail::PushSharedAs<U>};
}

// The native object of a Value made by ObjectValueOf or by reading a script
// object into a Value; null for anything else or another class.
template <class T>
std::shared_ptr<T> ObjectFromValue(const Value& v) {
  if (!v.Is<ObjectValue>()) return nullptr;
  const ObjectValue& o = v.Get<ObjectValue>();
  if (o.push == &detail::PushSharedAs<T>) return std::static_pointer_cast<T>(o.ptr);
  if (o.push == &detail::PushHeldObject && o.ptr) {
    const auto& held = *static_cast<const detail::HeldObject*>(o.ptr.get());
    if (void* p = detail::CastPtr(held.ptr, held.info, Class<T>())) return std::shared_ptr<T>(held.keep, static_cast<T*>(p));
  }
  return nullptr;
}

}  // namespace kvl::lua
