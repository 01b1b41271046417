#pragma once
// Script binding of InputEmojiFliterScript: the global class table on the script-component base; `patterns` reads as a copy and is replaced whole.
namespace kvl {

namespace lua {
class LuaState;
}

class InputEmojiFliterScriptWrap {
 public:
  // Registers into the open module.
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
