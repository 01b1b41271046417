#pragma once
// Native arrays: a shared std::vector that scripts see as one script object.
//
//   #a            the length
//   a[i]          element i, 1-based; a[i] = v writes it (range-checked, the
//                 value converted by the element's kind)
//   a:ToTable()   a new plain Lua table of the elements
//   a:ToLuaString()  byte arrays only: the bytes as one Lua string
//
// Parameters: NativeArray<T> takes nil (a null array), a Lua sequence (elements 1
// to its length, each converted into a new array) or a native array of the same
// type as it is; a byte array also takes a Lua string (its bytes, zeros
// included).  std::vector<T> parameters take the same and get a copy;
// std::shared_ptr<std::vector<T>> ones take the same as NativeArray<T>.  Results
// of every kind are handed over as native arrays (a shared vector as itself).
#include <lua.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/lua/bind/Keys.h"
#include "platform/lua/bind/Readers.h"
#include "platform/lua/bind/Registrar.h"

namespace kvl::lua {

template <class T>
class NativeArray {
 public:
  using Vector = std::vector<T>;

  NativeArray() = default;  // a null array
  NativeArray(std::shared_ptr<Vector> v) : v_(std::move(v)) {}
  static NativeArray Of(Vector v) { return NativeArray(std::make_shared<Vector>(std::move(v))); }

  explicit operator bool() const { return v_ != nullptr; }
  Vector* get() const { return v_.get(); }
  Vector& operator*() const { return *v_; }
  Vector* operator->() const { return v_.get(); }
  size_t size() const { return v_ ? v_->size() : 0; }
  const std::shared_ptr<Vector>& shared() const { return v_; }

 private:
  std::shared_ptr<Vector> v_;
};

using ByteArray = NativeArray<uint8_t>;

namespace detail {

template <class T>
struct ArrayClass {
  using Vector = std::vector<T>;

  static Vector& Self(lua_State* L) {
    if (Vector* v = ToObject<Vector>(L, 1)) return *v;
    ThrowExpectedObject(L, 1, PrintableName<Vector>());
  }
  static size_t Position(lua_State* L, const Vector& v) {
    const lua_Number d = lua_tonumber(L, 2);
    if (!(d >= 1 && d <= static_cast<lua_Number>(v.size())) || d != static_cast<lua_Number>(static_cast<size_t>(d)))
      throw std::out_of_range("array index " + std::string(lua_tostring(L, 2)) + " is out of range 1.." +
                              std::to_string(v.size()));
    return static_cast<size_t>(d) - 1;
  }
  static int GetImpl(lua_State* L) {
    Vector& v = Self(L);
    Arg<T>::Push(L, static_cast<T>(v[Position(L, v)]));
    return 1;
  }
  static int SetImpl(lua_State* L) {
    Vector& v = Self(L);
    const size_t i = Position(L, v);
    v[i] = Arg<T>::Read(L, 3);
    return 0;
  }
  static int LenImpl(lua_State* L) {
    lua_pushnumber(L, static_cast<lua_Number>(Self(L).size()));
    return 1;
  }
  static int ToTableImpl(lua_State* L) {
    RequireCount(L, 1);
    Vector& v = Self(L);
    lua_createtable(L, static_cast<int>(v.size()), 0);
    for (size_t i = 0; i < v.size(); ++i) {
      Arg<T>::Push(L, static_cast<T>(v[i]));
      lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
  }
  static int ToLuaStringImpl(lua_State* L) {
    RequireCount(L, 1);
    Vector& v = Self(L);
    lua_pushlstring(L, reinterpret_cast<const char*>(v.data()), v.size());
    return 1;
  }

  // Numbers index elements; names go to the class table (methods).
  static int IndexEntry(lua_State* L) {
    if (lua_type(L, 2) == LUA_TNUMBER) return Guarded<&GetImpl>(L);
    return ObjectIndex(L);
  }
  static int NewIndexEntry(lua_State* L) {
    if (lua_type(L, 2) == LUA_TNUMBER) return Guarded<&SetImpl>(L);
    return ObjectNewIndex(L);
  }

  static void Make(lua_State* L) {
    Registrar r(L);
    r.BeginHiddenClass<Vector>(PrintableName<Vector>());
    r.RegFunction("ToTable", Guarded<&ToTableImpl>);
    if constexpr (std::is_same_v<T, uint8_t>) r.RegFunction("ToLuaString", Guarded<&ToLuaStringImpl>);
    r.RegFunction("__len", Guarded<&LenImpl>);
    // The element lookups wrap the class-table lookups, keeping their upvalues.
    r.PushOpen();
    const int cls = lua_gettop(L);
    lua_getfield(L, cls, "__index");
    lua_getupvalue(L, -1, 1);
    lua_getupvalue(L, -2, 2);
    lua_pushcclosure(L, &ArrayClass::IndexEntry, 2);
    lua_setfield(L, cls, "__index");
    lua_getfield(L, cls, "__newindex");
    lua_getupvalue(L, -1, 1);
    lua_getupvalue(L, -2, 2);
    lua_pushcclosure(L, &ArrayClass::NewIndexEntry, 2);
    lua_setfield(L, cls, "__newindex");
    lua_settop(L, cls - 1);
    r.EndClass();
  }

  static const ClassInfo& Info() {
    static ClassInfo& info = [] () -> ClassInfo& {
      ClassInfo& i = Class<Vector>();
      i.autoRegister = &Make;
      return i;
    }();
    return info;
  }
};

// A Lua sequence converted element by element; errors name the array type.
template <class T>
std::vector<T> ReadSequence(lua_State* L, int idx) {
  const int n = static_cast<int>(lua_objlen(L, idx));
  std::vector<T> out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 1; i <= n; ++i) {
    lua_rawgeti(L, idx, i);
    if (!Arg<T>::Test(L, -1)) {
      lua_pop(L, 1);
      ThrowExpected(L, idx, PrintableName<std::vector<T>>());
    }
    out.push_back(Arg<T>::Read(L, lua_gettop(L)));
    lua_pop(L, 1);
  }
  return out;
}

template <class T>
bool IsArrayOf(lua_State* L, int idx) {
  ArrayClass<T>::Info();
  ObjectBox* box = ToObjectBox(L, idx);
  return box && box->h.info == &Class<std::vector<T>>();
}

}  // namespace detail

template <class T>
void PushArray(lua_State* L, const NativeArray<T>& a) {
  detail::ArrayClass<T>::Info();
  PushObject(L, a.shared());
}

template <class T>
struct Arg<NativeArray<T>> {
  static constexpr bool kBytes = std::is_same_v<T, uint8_t>;
  static NativeArray<T> Read(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return {};
    if (detail::IsArrayOf<T>(L, idx)) return NativeArray<T>(ToSharedObject<std::vector<T>>(L, idx));
    if constexpr (kBytes) {
      if (lua_type(L, idx) == LUA_TSTRING) {
        size_t len = 0;
        const auto* s = reinterpret_cast<const uint8_t*>(lua_tolstring(L, idx, &len));
        return NativeArray<T>::Of(std::vector<T>(s, s + len));
      }
      detail::ThrowExpected(L, idx, "string or byte[]");
    } else {
      if (lua_istable(L, idx)) return NativeArray<T>::Of(detail::ReadSequence<T>(L, idx > 0 ? idx : lua_gettop(L) + idx + 1));
      detail::ThrowExpected(L, idx, PrintableName<std::vector<T>>());
    }
  }
  static bool Test(lua_State* L, int idx) {
    if (lua_isnil(L, idx) || detail::IsArrayOf<T>(L, idx)) return true;
    return kBytes ? lua_type(L, idx) == LUA_TSTRING : lua_istable(L, idx);
  }
  static void Push(lua_State* L, const NativeArray<T>& a) { PushArray(L, a); }
};

template <class T>
struct Arg<std::vector<T>> {
  static std::vector<T> Read(lua_State* L, int idx) {
    NativeArray<T> a = Arg<NativeArray<T>>::Read(L, idx);
    return a ? *a : std::vector<T>{};
  }
  static bool Test(lua_State* L, int idx) { return Arg<NativeArray<T>>::Test(L, idx); }
  static void Push(lua_State* L, const std::vector<T>& v) { PushArray(L, NativeArray<T>::Of(v)); }
};

template <class T>
struct Arg<std::shared_ptr<std::vector<T>>> {
  static std::shared_ptr<std::vector<T>> Read(lua_State* L, int idx) {
    return Arg<NativeArray<T>>::Read(L, idx).shared();
  }
  static bool Test(lua_State* L, int idx) { return Arg<NativeArray<T>>::Test(L, idx); }
  static void Push(lua_State* L, const std::shared_ptr<std::vector<T>>& v) { PushArray(L, NativeArray<T>(v)); }
};

}  // namespace kvl::lua
