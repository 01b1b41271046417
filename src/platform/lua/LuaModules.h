#pragma once
// The extra modules every state gets besides the standard libraries:
//   pb      protocol-buffer wire format (ours, PbModule.cpp)
//   struct  binary packing (ours, StructModule.cpp)
//   lpeg    parsing expression grammars (linked-in C module)
//   socket.core, mime.core  (linked-in C modules; preloaded for require)
#include <lua.hpp>

extern "C" {
int luaopen_lpeg(lua_State* L);
int luaopen_socket_core(lua_State* L);
int luaopen_mime_core(lua_State* L);
}

namespace kvl::lua {

class LuaState;

int OpenStructModule(lua_State* L);  // lua_CFunction: global `struct`, returns the table
int OpenPbModule(lua_State* L);      // lua_CFunction: global `pb`, returns the table

// Opens pb, struct and lpeg; with `withSocket`, registers socket.core and
// mime.core in package.preload.  Throws LuaException on failure.
void OpenExtraModules(LuaState& state, bool withSocket);

}  // namespace kvl::lua
