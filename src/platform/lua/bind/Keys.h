#pragma once
// Internal: the light-userdata keys of the binding layer.  Their addresses are the
// keys, so scripts cannot spell them and they never collide with string keys.
#include <lua.hpp>

namespace kvl::lua::detail {

// Hidden entries of class tables.
extern char kGettersKey;     // name -> getter
extern char kSettersKey;     // name -> setter, or false for a read-only variable
extern char kBaseKey;        // the script base's table
extern char kNameKey;        // the full class name
extern char kInfoKey;        // light userdata: the ClassInfo
extern char kEnumValuesKey;  // number -> the enumeration's value
extern char kEnumNamesKey;   // number -> the value's name

// Registry entries of a state.
extern char kObjectsKey;    // identity -> script object (weak values)
extern char kReservedKey;   // ClassInfo -> table of a base not registered yet
extern char kClassMetaKey;  // the metatable of class tables
extern char kBindingKey;    // the open-table stack
extern char kSharedKey;     // function -> closure shared by every class table

// lua_absindex of later Lua versions; pseudo-indices stay as they are.
inline int AbsIndex(lua_State* L, int idx) { return idx > 0 || idx <= LUA_REGISTRYINDEX ? idx : lua_gettop(L) + idx + 1; }

}  // namespace kvl::lua::detail
