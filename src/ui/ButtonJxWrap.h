#pragma once
// Script binding of ButtonJx, in the engine UI module, on the engine's button.
namespace kvl {

namespace lua {
class LuaState;
}

class ButtonJxWrap {
 public:
  // Registers into the open module.
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
