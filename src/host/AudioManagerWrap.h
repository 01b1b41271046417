#pragma once
// Script binding of AudioManager: New() and __tostring only; its raw sound functions stay
// unregistered.
namespace kvl {

namespace lua {
class LuaState;
}

class AudioManagerWrap {
 public:
  // Registers into the open module (the global table).
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
