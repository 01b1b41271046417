/*
 * Publishes one program-wide touch record to Lua through static accessors, so its values are
 * shared and do not belong to an instance made by New.
 */
#include "scene/MouseStateWrap.h"

#include "platform/lua_engine/Bind.h"
#include "scene/MouseState.h"

namespace kvl {

void MouseStateWrap::Register(lua::LuaState& state) {
  using namespace lua;
  using M = MouseState;
  Registrar r(state);
  r.BeginClass<M>("MouseState");
  r.RegFunction("New", Constructors<M, New<>>);
  r.RegVar("down", StaticGetter<&M::down>, StaticSetter<&M::down>);
  r.RegVar("x", StaticGetter<&M::x>, StaticSetter<&M::x>);
  r.RegVar("y", StaticGetter<&M::y>, StaticSetter<&M::y>);
  // There is no setter because the count is derived from down: 1 while it is true, else 0.
  r.RegVar("touchCount", StaticGetter<&M::touchCount>);
  r.RegVar("deltaX", StaticGetter<&M::deltaX>, StaticSetter<&M::set_deltaX>);
  r.RegVar("deltaY", StaticGetter<&M::deltaY>, StaticSetter<&M::set_deltaY>);
  r.EndClass();
}

}  // namespace kvl
