#pragma once
// Script binding of DragScript: OnDrag on BehaviourScript, callable by scripts with pointer event data.
namespace kvl {

namespace lua {
class LuaState;
}

class DragScriptWrap {
 public:
  // Registers into the open module (the global table).
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
