#pragma once
// Script binding of PathFindManager: the waypoint-aware path finder: world-unit and cell searches, path helpers
// and the shared PathPointSize (static, read and write).
namespace kvl {

namespace lua {
class LuaState;
}

class PathFindManagerWrap {
 public:
  // Registers into the open module (the global table).
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
