#pragma once
// The binding layer's own script types: int64 and uint64, Type and typeof, the
// engine value types (Vector2 ... LayerMask) and the LuaState class of state
// objects.
#include <lua.hpp>

#include "platform/lua/bind/Readers.h"

namespace kvl::lua {

class LuaState;
class Registrar;

// Registers them into the open module.
void RegisterLayerTypes(Registrar& r);
// Registers them into the global table of `state` (nothing may be open).
void OpenLayerTypes(LuaState& state);

// The script object of a state ("LuaState"; tostring and IsClosed); nil for null.
void PushStateObject(lua_State* L, LuaState* state);

// A state, as its script object (a result only).
template <>
struct Arg<LuaState*> {
  static void Push(lua_State* L, LuaState* state) { PushStateObject(L, state); }
};

}  // namespace kvl::lua
