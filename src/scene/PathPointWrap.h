#pragma once
// Script binding of PathPoint: a waypoint with its lines and search values.  PathLineList
// reads as a new native array of the lines; writing one replaces the list.
namespace kvl {

namespace lua {
class LuaState;
}

class PathPointWrap {
 public:
  // Registers into the open module (the global table).
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
