#pragma once
// Script binding of CRC16 (global class table, New()).
namespace kvl {

namespace lua {
class LuaState;
}

class CRC16Wrap {
 public:
  // Registers into the open module (the global table).
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
