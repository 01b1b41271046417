#pragma once
// Script binding of SetRefractionAndReflection: the sea's reflection and refraction switches,
// the highlight toggle, the render textures and the layer mask.
namespace kvl {

namespace lua {
class LuaState;
}

class SetRefractionAndReflectionWrap {
 public:
  // Registers into the open module (the global table).
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
