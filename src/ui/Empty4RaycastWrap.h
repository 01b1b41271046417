#pragma once
// Script binding of Empty4Raycast, in the engine UI module, on the engine's maskable graphic.
namespace kvl {

namespace lua {
class LuaState;
}

class Empty4RaycastWrap {
 public:
  // Registers into the open module.
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
