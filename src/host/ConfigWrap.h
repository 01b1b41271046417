#pragma once
// Script binding of Config: the global class table with New() and every setting
// as a static variable (read and write), UseAssetBundle included.
namespace kvl {

namespace lua {
class LuaState;
}

class ConfigWrap {
 public:
  // Registers into the open module (the global table).
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
