/*
 * Picks a type's name at compile time: PrintableName strips the reference and const, then TypeName
 * specializations supply the text. Wrappers and containers recurse into their element types until
 * a fixed name or the class fallback ends the chain.
 */
#pragma once
// Printable type names, as argument errors show them: built-in types by their
// short names, arrays as "<element>[]", generic types as "name<A,B>", bound
// classes by their full name.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lua/bind/ClassInfo.h"

namespace kvl::lua {

// Declarations suffice, since these types serve here only as template arguments.
class LuaFunction;
class LuaTable;
class Value;
template <class T>
class NativeArray;

// A decimal number (scripts give and get Lua numbers).
struct Decimal {
  double value = 0;
  friend bool operator==(Decimal, Decimal) = default;
};

// Fallback for a type with no specialization below; it needs a usable Class<T>().
template <class T>
struct TypeName {
  static std::string Get() { return Class<T>().PrintableName(); }
};

#define KVL_LUA_TYPE_NAME(T, text) \
  template <>                      \
  struct TypeName<T> {             \
    static std::string Get() { return text; } \
  }

KVL_LUA_TYPE_NAME(void, "void");
KVL_LUA_TYPE_NAME(bool, "bool");
KVL_LUA_TYPE_NAME(int8_t, "sbyte");
KVL_LUA_TYPE_NAME(uint8_t, "byte");
KVL_LUA_TYPE_NAME(int16_t, "short");
KVL_LUA_TYPE_NAME(uint16_t, "ushort");
KVL_LUA_TYPE_NAME(char16_t, "char");
KVL_LUA_TYPE_NAME(int32_t, "int");
KVL_LUA_TYPE_NAME(uint32_t, "uint");
// long and long long are distinct types even at equal width, so both need an entry.
KVL_LUA_TYPE_NAME(long, "long");
KVL_LUA_TYPE_NAME(long long, "long");
KVL_LUA_TYPE_NAME(unsigned long, "ulong");
KVL_LUA_TYPE_NAME(unsigned long long, "ulong");
KVL_LUA_TYPE_NAME(float, "float");
KVL_LUA_TYPE_NAME(double, "double");
KVL_LUA_TYPE_NAME(Decimal, "decimal");
KVL_LUA_TYPE_NAME(std::string, "string");
KVL_LUA_TYPE_NAME(std::string_view, "string");
KVL_LUA_TYPE_NAME(Value, "object");
KVL_LUA_TYPE_NAME(LuaFunction, "function");
KVL_LUA_TYPE_NAME(LuaTable, "table");
// As a full specialization this wins over the T* one below, which would yield "void".
KVL_LUA_TYPE_NAME(void*, "IntPtr");

#undef KVL_LUA_TYPE_NAME

template <class T>
struct TypeName<std::shared_ptr<T>> : TypeName<std::remove_cv_t<T>> {};
template <class T>
struct TypeName<std::optional<T>> : TypeName<T> {};
// Drops the pointee's const too, which PrintableName's top-level stripping leaves in place.
template <class T>
struct TypeName<T*> : TypeName<std::remove_cv_t<T>> {};
template <class T>
struct TypeName<NativeArray<T>> {
  static std::string Get() { return TypeName<T>::Get() + "[]"; }
};
template <class T>
struct TypeName<std::vector<T>> {
  static std::string Get() { return TypeName<T>::Get() + "[]"; }
};
// Names nest: std::map<std::string, std::vector<int32_t>> gives "map<string,int[]>".
template <class K, class V>
struct TypeName<std::map<K, V>> {
  static std::string Get() { return "map<" + TypeName<K>::Get() + "," + TypeName<V>::Get() + ">"; }
};

template <class T>
std::string PrintableName() {
  return TypeName<std::remove_cvref_t<T>>::Get();
}

}  // namespace kvl::lua
