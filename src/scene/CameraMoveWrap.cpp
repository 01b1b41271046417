/*
 * Gives Lua the orbit camera's settings and two of its methods. Scripts write the fields directly,
 * and the values take effect when UpdateCamera next runs, which is also where pitch and field of
 * view are clamped.
 */
#include "scene/CameraMoveWrap.h"

#include "platform/lua_engine/Bind.h"
#include "scene/CameraMove.h"

namespace kvl {

void CameraMoveWrap::Register(lua::LuaState& state) {
  using namespace lua;
  using C = CameraMove;
  Registrar r(state);
  r.BeginClass<C, engine::ScriptComponent>("CameraMove");
  // mEnable itself is not registered, so the switch is offered for writing only.
  r.RegFunction("SetEnable", Function<C, &C::SetEnable>);
  // Lets a script apply new settings at once instead of waiting for the next Update.
  r.RegFunction("UpdateCamera", Function<C, &C::UpdateCamera>);
  r.RegVar("target", Getter<C, &C::target>, Setter<C, &C::target>);
  r.RegVar("distance", Getter<C, &C::distance>, Setter<C, &C::distance>);
  r.RegVar("fieldOfView", Getter<C, &C::fieldOfView>, Setter<C, &C::fieldOfView>);
  r.RegVar("ChangeFieldOfView", Getter<C, &C::ChangeFieldOfView>, Setter<C, &C::ChangeFieldOfView>);
  r.RegVar("MinFieldOfView", Getter<C, &C::MinFieldOfView>, Setter<C, &C::MinFieldOfView>);
  r.RegVar("MaxFieldOfView", Getter<C, &C::MaxFieldOfView>, Setter<C, &C::MaxFieldOfView>);
  r.RegVar("xSpeed", Getter<C, &C::xSpeed>, Setter<C, &C::xSpeed>);
  r.RegVar("ySpeed", Getter<C, &C::ySpeed>, Setter<C, &C::ySpeed>);
  r.RegVar("yMinLimit", Getter<C, &C::yMinLimit>, Setter<C, &C::yMinLimit>);
  r.RegVar("yMaxLimit", Getter<C, &C::yMaxLimit>, Setter<C, &C::yMaxLimit>);
  r.RegVar("x", Getter<C, &C::x>, Setter<C, &C::x>);
  r.RegVar("y", Getter<C, &C::y>, Setter<C, &C::y>);
  // The pinch state (mLock, oldPosition1, oldPosition2) and the shader property id are not
  // registered.
  r.RegVar("waterMaterial", Getter<C, &C::waterMaterial>, Setter<C, &C::waterMaterial>);
  r.EndClass();
}

}  // namespace kvl
