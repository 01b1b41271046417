#pragma once
// Script forms of the engine's value types: plain Lua tables whose metatable is
// the type's class table (Vector3.New(x, y, z) -> {x=, y=, z=}).
//
//   Vector2 (x, y), Vector3 (x, y, z), Vector4 (x, y, z, w), Quaternion (x, y, z, w),
//   Color (r, g, b, a), Rect (x, y, width, height), Bounds (center, size: Vector3),
//   LayerMask (value)
//
// Parameters take tables with the type's metatable (LayerMask also a number);
// results are new tables.  RegisterValueTypes puts the class tables (New,
// arithmetic metamethods, __eq, __tostring, the usual functions and variables)
// into the open module; a state that lacks them gets them on first use.
#include <lua.hpp>

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "platform/engine/Math.h"
#include "platform/lua/bind/Readers.h"

namespace kvl::lua {

class Registrar;
void RegisterValueTypes(Registrar& r);

namespace detail {

// The class of a value type, its table made on first use.
template <class T>
const ClassInfo& ValueInfo();
template <>
const ClassInfo& ValueInfo<engine::Vector2>();
template <>
const ClassInfo& ValueInfo<engine::Vector3>();
template <>
const ClassInfo& ValueInfo<engine::Vector4>();
template <>
const ClassInfo& ValueInfo<engine::Quaternion>();
template <>
const ClassInfo& ValueInfo<engine::Color>();
template <>
const ClassInfo& ValueInfo<engine::Rect>();
template <>
const ClassInfo& ValueInfo<engine::Bounds>();
template <>
const ClassInfo& ValueInfo<engine::LayerMask>();

// A table whose metatable is the class table of `info`.
bool IsValueTable(lua_State* L, int idx, const ClassInfo& info);
// A new table with the class table of `info` as metatable, pushed.
void NewValueTable(lua_State* L, const ClassInfo& info, int fields);
// t[name] of the value table at idx as a number (raw); else an argument error.
float NumberField(lua_State* L, int idx, const char* name, const char* type);
void SetNumberField(lua_State* L, const char* name, float v);  // on the table at the top

struct FloatField {
  const char* name;
  size_t offset;
};

template <class T>
struct FloatFields;
#define KVL_LUA_FIELDS(T, label, ...)                                \
  template <>                                                        \
  struct FloatFields<engine::T> {                                    \
    static constexpr const char* kName = label;                      \
    static constexpr FloatField kFields[] = {__VA_ARGS__};           \
  }
#define KVL_LUA_FIELD(T, f) FloatField{#f, offsetof(engine::T, f)}
KVL_LUA_FIELDS(Vector2, "Vector2", KVL_LUA_FIELD(Vector2, x), KVL_LUA_FIELD(Vector2, y));
KVL_LUA_FIELDS(Vector3, "Vector3", KVL_LUA_FIELD(Vector3, x), KVL_LUA_FIELD(Vector3, y), KVL_LUA_FIELD(Vector3, z));
KVL_LUA_FIELDS(Vector4, "Vector4", KVL_LUA_FIELD(Vector4, x), KVL_LUA_FIELD(Vector4, y), KVL_LUA_FIELD(Vector4, z),
               KVL_LUA_FIELD(Vector4, w));
KVL_LUA_FIELDS(Quaternion, "Quaternion", KVL_LUA_FIELD(Quaternion, x), KVL_LUA_FIELD(Quaternion, y),
               KVL_LUA_FIELD(Quaternion, z), KVL_LUA_FIELD(Quaternion, w));
KVL_LUA_FIELDS(Color, "Color", KVL_LUA_FIELD(Color, r), KVL_LUA_FIELD(Color, g), KVL_LUA_FIELD(Color, b),
               KVL_LUA_FIELD(Color, a));
KVL_LUA_FIELDS(Rect, "Rect", KVL_LUA_FIELD(Rect, x), KVL_LUA_FIELD(Rect, y), KVL_LUA_FIELD(Rect, width),
               KVL_LUA_FIELD(Rect, height));
#undef KVL_LUA_FIELD
#undef KVL_LUA_FIELDS

template <class T>
concept FloatValue = requires { FloatFields<T>::kFields; };

}  // namespace detail

template <detail::FloatValue T>
struct Arg<T> {
  using Fields = detail::FloatFields<T>;
  static T Read(lua_State* L, int idx) {
    if (!Test(L, idx)) detail::ThrowExpected(L, idx, Fields::kName);
    T v{};
    for (const detail::FloatField& f : Fields::kFields)
      *reinterpret_cast<float*>(reinterpret_cast<char*>(&v) + f.offset) = detail::NumberField(L, idx, f.name, Fields::kName);
    return v;
  }
  static bool Test(lua_State* L, int idx) { return detail::IsValueTable(L, idx, detail::ValueInfo<T>()); }
  static void Push(lua_State* L, const T& v) {
    detail::NewValueTable(L, detail::ValueInfo<T>(), static_cast<int>(std::size(Fields::kFields)));
    for (const detail::FloatField& f : Fields::kFields)
      detail::SetNumberField(L, f.name, *reinterpret_cast<const float*>(reinterpret_cast<const char*>(&v) + f.offset));
  }
};

template <>
struct Arg<engine::Bounds> {
  static engine::Bounds Read(lua_State* L, int idx);
  static bool Test(lua_State* L, int idx) { return detail::IsValueTable(L, idx, detail::ValueInfo<engine::Bounds>()); }
  static void Push(lua_State* L, const engine::Bounds& b);
};

// A layer mask: a LayerMask table or a plain number.
template <>
struct Arg<engine::LayerMask> {
  static engine::LayerMask Read(lua_State* L, int idx);
  static bool Test(lua_State* L, int idx) {
    return lua_type(L, idx) == LUA_TNUMBER || detail::IsValueTable(L, idx, detail::ValueInfo<engine::LayerMask>());
  }
  static void Push(lua_State* L, const engine::LayerMask& m);
};

}  // namespace kvl::lua
