#pragma once
// Script binding of MeshCombineMono: one ship batch: its set-up, its entity list and rebuilds, and
// the rebuild's work arrays.
namespace kvl {

namespace lua {
class LuaState;
}

class MeshCombineMonoWrap {
 public:
  // Registers into the open module (the global table).
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
