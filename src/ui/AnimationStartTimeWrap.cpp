/*
 * Opens the script class, binds its two public fields by member pointer and closes it; Start is
 * not bound, so scripts reach only the settings.
 */
#include "ui/AnimationStartTimeWrap.h"

#include "platform/lua_engine/Bind.h"
#include "ui/AnimationStartTime.h"

namespace kvl {

void AnimationStartTimeWrap::Register(lua::LuaState& state) {
  using namespace lua;
  using A = AnimationStartTime;
  Registrar r(state);
  r.BeginClass<A, engine::ScriptComponent>("AnimationStartTime");
  r.RegVar("AnimationName", Getter<A, &A::AnimationName>, Setter<A, &A::AnimationName>);
  r.RegVar("StartTime", Getter<A, &A::StartTime>, Setter<A, &A::StartTime>);
  r.EndClass();
}

}  // namespace kvl
