/*
 * Runs the openers of the extra C modules inside one protected call, so that an error in one of
 * them unwinds to OpenExtraModules and leaves as a LuaException. The socket modules are not opened
 * here, only registered on request for a later require.
 */
#include "platform/lua/LuaModules.h"

#include "platform/lua/LuaException.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/LuaStateCore.h"
#include "platform/lua/StackCheck.h"

namespace kvl::lua {

namespace {

// These run under lua_pcall: an opener's error leaves them as a Lua error.
void OpenModule(lua_State* L, lua_CFunction open, const char* name) {
  const ReturnCheck check(L);
  lua_pushcfunction(L, open);
  lua_pushstring(L, name);
  lua_call(L, 1, 0);
  check.Verify();
}

void Preload(lua_State* L, lua_CFunction open, const char* name) {
  const ReturnCheck check(L);
  // The package table must exist already, so the standard libraries have to be open before sockets
  // are asked for.
  lua_getfield(L, LUA_GLOBALSINDEX, "package");
  lua_getfield(L, -1, "preload");
  if (!lua_istable(L, -1)) luaL_error(L, "package.preload is missing");
  lua_pushcfunction(L, open);
  // Stores the opener without running it; require calls it on first use.
  lua_setfield(L, -2, name);
  lua_pop(L, 2);
  check.Verify();
}

// Runs under lua_pcall; upvalue 1 is the socket switch.
int OpenAll(lua_State* L) {
  OpenModule(L, OpenPbModule, "pb");
  OpenModule(L, OpenStructModule, "struct");
  OpenModule(L, luaopen_lpeg, "lpeg");
  if (lua_toboolean(L, lua_upvalueindex(1))) {
    Preload(L, luaopen_socket_core, "socket.core");
    Preload(L, luaopen_mime_core, "mime.core");
  }
  return 0;
}

}  // namespace

void OpenExtraModules(LuaState& state, bool withSocket) {
  detail::CheckEnterable(*state.core());
  lua_State* L = state.L();
  StackCheck check(L);
  const int top = lua_gettop(L);
  lua_pushboolean(L, withSocket ? 1 : 0);
  lua_pushcclosure(L, OpenAll, 1);
  if (lua_pcall(L, 0, 0, 0) != 0) detail::ThrowCallError(L, LUA_ERRRUN, top);
  lua_settop(L, top);
}

}  // namespace kvl::lua
