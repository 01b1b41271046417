/*
 * Registers the sea reflection component for scripts, with its methods and the fields they may
 * read and write.
 */
#include "scene/SetRefractionAndReflectionWrap.h"

#include "platform/lua_engine/Bind.h"
#include "scene/SetRefractionAndReflection.h"

namespace kvl {

void SetRefractionAndReflectionWrap::Register(lua::LuaState& state) {
  using namespace lua;
  using S = SetRefractionAndReflection;
  Registrar r(state);
  r.BeginClass<S, engine::ScriptComponent>("SetRefractionAndReflection");
  r.RegFunction("SetUpReflection", Function<S, &S::SetUpReflection>);
  r.RegFunction("SetUpRefraction", Function<S, &S::SetUpRefraction>);
  r.RegFunction("SetUpHighlight", Function<S, &S::SetUpHighlight>);
  // A texture written after waking is drawn into from the next reflection pass, but the material
  // samples it only after SetUpReflection(true).
  r.RegVar("reflectionTexture", Getter<S, &S::reflectionTexture>, Setter<S, &S::reflectionTexture>);
  r.RegVar("refractionTexture", Getter<S, &S::refractionTexture>, Setter<S, &S::refractionTexture>);
  r.RegVar("renderLayers", Getter<S, &S::renderLayers>, Setter<S, &S::renderLayers>);
  // Switches the pass alone; SetUpReflection also binds or clears the material's texture.
  r.RegVar("reflectionIsOff", Getter<S, &S::reflectionIsOff>, Setter<S, &S::reflectionIsOff>);
  r.RegVar("refractionIsOff", Getter<S, &S::refractionIsOff>, Setter<S, &S::refractionIsOff>);
  r.EndClass();
}

}  // namespace kvl
