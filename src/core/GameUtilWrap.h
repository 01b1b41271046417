#pragma once
// Script binding of GameUtil: the global class table on the engine's
// script-component base, every member static, and the read-write static
// Raycaster.  Byte buffers take a Lua string or a byte array and come back as
// byte arrays; StrToJson results take the forms of JsonValueWrap.h.
namespace kvl {

namespace lua {
class LuaState;
class Registrar;
}

class GameUtilWrap {
 public:
  // Registers into the open module (the global table).
  static void Register(lua::LuaState& state);

  // The right-to-left members, which live in the interface layer above this one: when
  // set (GameUtilRtlWrap::Install), Register calls it with the open class right after
  // EmitParams, so the members keep their place in the class.
  static inline void (*rtlMembers)(lua::Registrar&) = nullptr;
};

}  // namespace kvl
