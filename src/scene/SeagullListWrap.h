#pragma once
// Script binding of SeagullList: the seagulls' flights and the hero position, the animation name
// and the collected flag.
namespace kvl {

namespace lua {
class LuaState;
}

class SeagullListWrap {
 public:
  // Registers into the open module (the global table).
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
