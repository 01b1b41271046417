#include "core/JsonValueWrap.h"

#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>

#include "platform/lua_engine/Bind.h"

namespace kvl {

namespace {

const JsonValue& ListGet(const JsonList& list, int index) {
  if (index < 1 || static_cast<std::size_t>(index) > list.Count())
    throw std::out_of_range("index " + std::to_string(index) + " is out of range 1.." + std::to_string(list.Count()));
  return list[static_cast<std::size_t>(index) - 1];
}

// Results of the two classes' own kinds: the keys as a new Lua sequence (each key
// whole, zeros included), and a recursive copy into plain Lua tables.
struct KeyList {
  const JsonTable* table;
};
struct PlainCopy {
  JsonValue value;
};

KeyList Keys(const JsonTable& self) { return {&self}; }

template <class T>
PlainCopy ToTable(std::shared_ptr<T> self) {
  return {JsonValue(std::move(self))};
}

template <class T>
double Length(const T& self) {
  return static_cast<double>(self.Count());
}

// Nested values need a few stack slots per level; the reader bounds the depth.
void PushPlain(lua_State* L, const JsonValue& v) {
  if (!lua_checkstack(L, 3)) throw std::runtime_error("JSON value too deep to convert");
  if (const auto* table = std::get_if<JsonTablePtr>(&v)) {
    lua_createtable(L, 0, static_cast<int>((*table)->Count()));
    for (const auto& [key, value] : **table) {
      lua_pushlstring(L, key.data(), key.size());
      PushPlain(L, value);
      lua_rawset(L, -3);
    }
  } else if (const auto* list = std::get_if<JsonListPtr>(&v)) {
    lua_createtable(L, static_cast<int>((*list)->Count()), 0);
    int i = 0;
    for (const JsonValue& item : **list) {
      PushPlain(L, item);
      lua_rawseti(L, -2, ++i);
    }
  } else {
    JsonValueWrap::Push(L, v);
  }
}

}  // namespace

}  // namespace kvl

namespace kvl::lua {

template <>
struct Arg<KeyList> {
  static void Push(lua_State* L, const KeyList& keys) {
    lua_createtable(L, static_cast<int>(keys.table->Count()), 0);
    int i = 0;
    for (const auto& entry : *keys.table) {
      lua_pushlstring(L, entry.first.data(), entry.first.size());
      lua_rawseti(L, -2, ++i);
    }
  }
};

template <>
struct Arg<PlainCopy> {
  static void Push(lua_State* L, const PlainCopy& copy) { PushPlain(L, copy.value); }
};

}  // namespace kvl::lua

namespace kvl {

namespace {

// #t and #l: Lua passes __len a second operand, which the length ignores.
void MakeTableClass(lua_State* L) {
  using namespace lua;
  Registrar r(L);
  r.BeginHiddenClass<JsonTable>("JsonTable");
  r.RegFunction("get", Function<JsonTable, &JsonTable::Get>);
  r.RegFunction("keys", SelfFunction<JsonTable, &Keys>);
  r.RegFunction("ToTable", SelfFunction<JsonTable, &ToTable<JsonTable>>);
  r.RegFunction("__len", Uncounted<JsonTable, SelfFn<&Length<JsonTable>>>);
  r.EndClass();
}

void MakeListClass(lua_State* L) {
  using namespace lua;
  Registrar r(L);
  r.BeginHiddenClass<JsonList>("JsonList");
  r.RegFunction("get", SelfFunction<JsonList, &ListGet>);
  r.RegFunction("ToTable", SelfFunction<JsonList, &ToTable<JsonList>>);
  r.RegFunction("__len", Uncounted<JsonList, SelfFn<&Length<JsonList>>>);
  r.EndClass();
}

// Both classes are made in a state when their first object is handed over.
void InstallClassMakers() {
  static const bool installed = [] {
    lua::Class<JsonTable>().autoRegister = &MakeTableClass;
    lua::Class<JsonList>().autoRegister = &MakeListClass;
    return true;
  }();
  (void)installed;
}

}  // namespace

void JsonValueWrap::Register(lua::LuaState& state) {
  InstallClassMakers();
  MakeTableClass(state.L());
  MakeListClass(state.L());
}

void JsonValueWrap::Push(lua_State* L, const JsonValue& v) {
  std::visit(
      [L](const auto& x) {
        using X = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<X, std::nullptr_t>) {
          lua_pushnil(L);
        } else if constexpr (std::is_same_v<X, bool>) {
          lua_pushboolean(L, x ? 1 : 0);
        } else if constexpr (std::is_same_v<X, double>) {
          lua_pushnumber(L, x);
        } else if constexpr (std::is_same_v<X, std::string>) {
          lua::Arg<std::string>::Push(L, x);
        } else {
          InstallClassMakers();
          lua::PushObject(L, x);
        }
      },
      v);
}

}  // namespace kvl
