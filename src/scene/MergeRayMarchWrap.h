#pragma once
// Script binding of MergeRayMarch: the frame effect's material.
namespace kvl {

namespace lua {
class LuaState;
}

class MergeRayMarchWrap {
 public:
  // Registers into the open module (the global table).
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
