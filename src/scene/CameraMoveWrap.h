#pragma once
// Script binding of CameraMove: the orbit camera's touch switch, its update and its settings.
namespace kvl {

namespace lua {
class LuaState;
}

class CameraMoveWrap {
 public:
  // Registers into the open module (the global table).
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
