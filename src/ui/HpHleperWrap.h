#pragma once
// Script binding of HpHleper: the global class table on the script-component base.
namespace kvl {

namespace lua {
class LuaState;
}

class HpHleperWrap {
 public:
  // Registers into the open module.
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
