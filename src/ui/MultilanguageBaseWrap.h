#pragma once
// Script binding of MultilanguageBase: the global class table on the script-component base, all members static.
namespace kvl {

namespace lua {
class LuaState;
}

class MultilanguageBaseWrap {
 public:
  // Registers into the open module.
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
