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
  using Create = AnyCallback (*)(const lua::LuaFunction&, const lua::LuaTable&, bool);
  int number = 0;
  const char* module = nullptr;
  const char* entry = nullptr;
  const std::type_info* type = nullptr;
  const lua::ClassInfo& (*info)() = nullptr;
  Create creator = nullptr;  // a new adapter each time
  Create create = nullptr;   // through the state's adapter cache
  void (*registerSlots)() = nullptr;
  void (*registerFunctionSlots)() = nullptr;
  lua::Entry construct = nullptr;
};

// Rows in row order.
const RowOps* AllRowOps();

// Filled by RowsPart<k>.cpp: rows [kPartBegin[k], kPartBegin[k + 1]) by index.
inline constexpr size_t kParts = 4;
inline constexpr size_t kPartBegin[kParts + 1] = {0, 37, 74, 111, 146};
void FillRowOpsPart0(RowOps* out);
void FillRowOpsPart1(RowOps* out);
void FillRowOpsPart2(RowOps* out);
void FillRowOpsPart3(RowOps* out);

}  // namespace kvl::delegates
