#pragma once
// Script forms of the values StrToJson reads.  Null is nil, booleans, numbers and
// texts are Lua values; hash tables and array lists are script objects of the
// hidden classes JsonTable and JsonList (made in a state on first use):
//   t:get(key)   the value under key (nil when absent)
//   t:keys()     a new Lua sequence of the keys, sorted
//   l:get(i)     element i, 1-based (an error outside 1..#l)
//   #t, #l       the entry count
//   :ToTable()   a recursive copy into plain Lua tables (list nulls leave holes)
#include <lua.hpp>

#include "core/JsonValue.h"
#include "platform/lua/bind/Readers.h"

namespace kvl {

namespace lua {
class LuaState;
}

class JsonValueWrap {
 public:
  // Makes both class tables in `state` now rather than on first use.
  static void Register(lua::LuaState& state);
  static void Push(lua_State* L, const JsonValue& v);
};

}  // namespace kvl

namespace kvl::lua {

// Results of kind JsonValue.
template <>
struct Arg<JsonValue> {
  static void Push(lua_State* L, const JsonValue& v) { JsonValueWrap::Push(L, v); }
};

}  // namespace kvl::lua
