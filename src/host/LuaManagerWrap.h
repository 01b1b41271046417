#pragma once
// Script binding of LuaManager: the global class table on the engine's
// script-component base (its table is reserved until the engine module
// registers it), with the host's call service for scripts.
//
// Script forms: mLuaFunctionList is a plain table of name -> function (a copy of
// the cache when read; writing a table replaces the cache); mLua is the main
// state's object (class LuaState), read-only.
namespace kvl {

namespace lua {
class LuaState;
}

class LuaManagerWrap {
 public:
  // Registers into the open module (the global table).
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
