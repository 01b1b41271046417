#pragma once
// Script binding of AnimationStartTime: the global class table on the script-component base.
namespace kvl {

namespace lua {
class LuaState;
}

class AnimationStartTimeWrap {
 public:
  // Registers into the open module.
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
