/*
 * Binds MaskControl for scripts: its four calls, the subtree to clip and the values that
 * Initialized works out.
 */
#include "ui/MaskControlWrap.h"

#include "platform/lua_engine/Bind.h"
#include "ui/MaskControl.h"

namespace kvl {

void MaskControlWrap::Register(lua::LuaState& state) {
  using namespace lua;
  using M = MaskControl;
  Registrar r(state);
  r.BeginClass<M, engine::ScriptComponent>("MaskControl");
  r.RegFunction("Initialized", Function<M, &M::Initialized>);
  r.RegFunction("DetectionParentAllChild", Function<M, &M::DetectionParentAllChild>);
  r.RegFunction("ClearAllChildMaterial", Function<M, &M::ClearAllChildMaterial>);
  r.RegFunction("SetClipThreshold", Function<M, &M::SetClipThreshold>);
  // To be set before Initialized, which throws without it.
  r.RegVar("dirTransform", Getter<M, &M::dirTransform>, Setter<M, &M::dirTransform>);
  // From here on the variables are results: Initialized overwrites them, and writing one does not
  // touch the material, which takes clipPos just there.
  r.RegVar("posX", Getter<M, &M::posX>, Setter<M, &M::posX>);
  r.RegVar("posY", Getter<M, &M::posY>, Setter<M, &M::posY>);
  r.RegVar("w", Getter<M, &M::w>, Setter<M, &M::w>);
  r.RegVar("h", Getter<M, &M::h>, Setter<M, &M::h>);
  r.RegVar("clipPos", Getter<M, &M::clipPos>, Setter<M, &M::clipPos>);
  r.RegVar("vieW", Getter<M, &M::vieW>, Setter<M, &M::vieW>);
  r.RegVar("vieH", Getter<M, &M::vieH>, Setter<M, &M::vieH>);
  r.EndClass();
}

}  // namespace kvl
