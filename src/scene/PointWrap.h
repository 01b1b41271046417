#pragma once
// Script binding of Point: a cell (X, Y), handed over by reference (Astar.FindPath moves
// its end point).
namespace kvl {

namespace lua {
class LuaState;
}

class PointWrap {
 public:
  // Registers into the open module (the global table).
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
