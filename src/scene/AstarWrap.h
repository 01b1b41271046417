#pragma once
// Script binding of Astar: the grid search with its grid and search limit as variables;
// mGrid is the byte array itself (the same script value while held).
namespace kvl {

namespace lua {
class LuaState;
}

class AstarWrap {
 public:
  // Registers into the open module (the global table).
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
