#pragma once
// Script binding of MultilanguageImageHelper: the global class table on MultilanguageBase.
namespace kvl {

namespace lua {
class LuaState;
}

class MultilanguageImageHelperWrap {
 public:
  // Registers into the open module.
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
