#pragma once
// Script binding of ScrollRectJx, in the engine UI module, on the engine's scroll view.
namespace kvl {

namespace lua {
class LuaState;
}

class ScrollRectJxWrap {
 public:
  // Registers into the open module.
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
