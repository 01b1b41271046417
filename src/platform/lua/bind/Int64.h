#pragma once
// 64-bit integers as script values: userdata of the classes int64 and uint64.
//
//   int64.new(n_or_decimal_text), uint64.new(...)   (no argument: 0; another
//                                                    64-bit value: converted)
//   + - * / % and unary -   64-bit wrapping arithmetic; an operand may be a plain
//                           number holding an exact integer; uint64 wins over int64;
//                           / and % truncate toward zero; division by zero and
//                           int64 min / -1 raise errors
//   == < <=                 by mathematical value, across int64 and uint64 (Lua
//                           compares a userdata with a plain number only by ==,
//                           which is false: convert the number first)
//   tostring(v)             decimal text; v:tonumber() the nearest Lua number
#include <lua.hpp>

#include <cstdint>

namespace kvl::lua {

class Registrar;

void PushInt64(lua_State* L, int64_t v);
void PushUInt64(lua_State* L, uint64_t v);
// Puts the int64 and uint64 class tables into the open module.
void RegisterInt64(Registrar& r);

}  // namespace kvl::lua
