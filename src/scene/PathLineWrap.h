#pragma once
// Script binding of PathLine: a one-way line; startPoint and endPoint read nil once the
// graph no longer holds the point.
namespace kvl {

namespace lua {
class LuaState;
}

class PathLineWrap {
 public:
  // Registers into the open module (the global table).
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
