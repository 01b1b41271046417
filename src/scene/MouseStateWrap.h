#pragma once
// Script binding of MouseState: the touch record that scripts share: static variables, New() makes
// an instance without members of its own.
namespace kvl {

namespace lua {
class LuaState;
}

class MouseStateWrap {
 public:
  // Registers into the open module (the global table).
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
