#pragma once
// Script binding of QzPath: the waypoint graph.  Arrays and lists are native arrays: Insert
// and OpenInsert change the arrays they are given; `path` reads as a new table of
// id -> PathPoint and writing a table replaces the graph's points.
namespace kvl {

namespace lua {
class LuaState;
}

class QzPathWrap {
 public:
  // Registers into the open module (the global table).
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
