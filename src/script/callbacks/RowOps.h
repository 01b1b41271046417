#pragma once
// The operations of every row as plain function pointers, so that only the
// row-instantiating files (RowsPart*.cpp) compile the row templates.
#include <lua.hpp>

#include <cstddef>
#include <typeinfo>

#include "platform/lua/bind/ClassInfo.h"
#include "script/callbacks/DelegateFactory.h"

namespace kvl::delegates {

struct RowOps {
  int number = 0;
  const char* module = nullptr;
  const char* entry = nullptr;
  const std::type_info* type = nullptr;
  const lua::ClassInfo& (*info)() = nullptr;
  // (function, self table, pass self first, through the state's adapter cache
  // or a new adapter) -> callback.
  AnyCallback (*make)(const lua::LuaFunction&, const lua::LuaTable&, bool withSelf, bool cached) = nullptr;
  void (*registerSlots)() = nullptr;
  void (*registerFunctionSlots)() = nullptr;  // rows of the base library only
  lua::Entry construct = nullptr;

  // Callbacks of the row's type behind untyped pointers (null: no callback; both
  // present for `equal`), for the script side's shared code.  The push
  // operations push one value.
  void (*push)(lua_State* L, const void* d) = nullptr;
  void (*pushCombined)(lua_State* L, const void* a, const void* b) = nullptr;
  void (*pushRemoved)(lua_State* L, const void* from, const void* what) = nullptr;
  void (*pushRemovedFunction)(lua_State* L, const void* from, const lua::LuaFunction& func) = nullptr;
  bool (*equal)(const void* a, const void* b) = nullptr;
};

// Rows in row order.
const RowOps* AllRowOps();

}  // namespace kvl::delegates
