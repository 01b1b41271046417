#pragma once
// Script binding of CombineInstanceShipsManager: adding and removing ship parts and the
// shared Instance (static, read and write).
namespace kvl {

namespace lua {
class LuaState;
}

class CombineInstanceShipsManagerWrap {
 public:
  // Registers into the open module (the global table).
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
