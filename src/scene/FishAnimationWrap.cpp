/*
 * Exposes the wandering fish to Lua as a class derived from the script component: placing it, its
 * tuning values and a debug outline. The running state, such as targetPos, ready and timer, is not
 * registered, so scripts steer the fish through SetSpawnPosition and the tuning fields.
 */
#include "scene/FishAnimationWrap.h"

#include "platform/lua_engine/Bind.h"
#include "scene/FishAnimation.h"

namespace kvl {

void FishAnimationWrap::Register(lua::LuaState& state) {
  using namespace lua;
  using F = FishAnimation;
  Registrar r(state);
  r.BeginClass<F, engine::ScriptComponent>("FishAnimation");
  r.RegFunction("SetSpawnPosition", Function<F, &F::SetSpawnPosition>);
  r.RegFunction("DrawLine", Function<F, &F::DrawLine>);
  r.RegVar("originPosition", Getter<F, &F::originPosition>, Setter<F, &F::originPosition>);
  r.RegVar("moveRange", Getter<F, &F::moveRange>, Setter<F, &F::moveRange>);
  r.RegVar("maxIntervalTime", Getter<F, &F::maxIntervalTime>, Setter<F, &F::maxIntervalTime>);
  r.RegVar("moveSpeed", Getter<F, &F::moveSpeed>, Setter<F, &F::moveSpeed>);
  r.RegVar("rotateSpeed", Getter<F, &F::rotateSpeed>, Setter<F, &F::rotateSpeed>);
  r.RegVar("distance", Getter<F, &F::distance>, Setter<F, &F::distance>);
  r.EndClass();
}

}  // namespace kvl
