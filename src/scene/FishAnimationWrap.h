#pragma once
// Script binding of FishAnimation: the fish's spawn point, its wandering settings and the static
// debug outline DrawLine.
namespace kvl {

namespace lua {
class LuaState;
}

class FishAnimationWrap {
 public:
  // Registers into the open module (the global table).
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
