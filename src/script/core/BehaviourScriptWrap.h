#pragma once
// Script binding of BehaviourScript: the forwarders' base on the engine's script-component base
// (its table is reserved until the engine module registers it): object equality, the
// target fields _self and self, and the read-only mLuaFunc.
namespace kvl {

namespace lua {
class LuaState;
}

class BehaviourScriptWrap {
 public:
  // Registers into the open module (the global table).
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
