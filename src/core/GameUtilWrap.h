#pragma once
// Script binding of GameUtil: the global class table on the engine's
// script-component base, every member static, and the read-write static
// Raycaster.  Byte buffers take a Lua string or a byte array and come back as
// byte arrays; StrToJson results take the forms of JsonValueWrap.h.
namespace kvl {

namespace lua {
class LuaState;
}

class GameUtilWrap {
 public:
  // Registers into the open module (the global table).
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
