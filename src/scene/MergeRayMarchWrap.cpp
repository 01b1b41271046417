/*
 * Gives Lua read and write access to the effect's material; OnRenderImage is not registered, so
 * scripts only choose the material.
 */
#include "scene/MergeRayMarchWrap.h"

#include "platform/lua_engine/Bind.h"
#include "scene/MergeRayMarch.h"

namespace kvl {

void MergeRayMarchWrap::Register(lua::LuaState& state) {
  using namespace lua;
  using M = MergeRayMarch;
  Registrar r(state);
  r.BeginClass<M, engine::ScriptComponent>("MergeRayMarch");
  r.RegVar("material", Getter<M, &M::material>, Setter<M, &M::material>);
  r.EndClass();
}

}  // namespace kvl
