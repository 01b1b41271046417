#pragma once
// Script binding of MouseUpScript: a class table on BehaviourScript with __eq and __tostring only.
namespace kvl {

namespace lua {
class LuaState;
}

class MouseUpScriptWrap {
 public:
  // Registers into the open module (the global table).
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
