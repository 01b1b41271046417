#pragma once
// Script binding of MeshCombineEntity: a batched ship part: its own renderers' switch and the
// fields its batch reads.
namespace kvl {

namespace lua {
class LuaState;
}

class MeshCombineEntityWrap {
 public:
  // Registers into the open module (the global table).
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
