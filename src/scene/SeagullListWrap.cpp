/*
 * Registers SeagullList for scripts as a class derived from ScriptComponent, with two methods and
 * two variables.
 */
#include "scene/SeagullListWrap.h"

#include "platform/lua_engine/Bind.h"
#include "scene/SeagullList.h"

namespace kvl {

// LuaSetSeagull and LuaSetHeroPosition stay unregistered: scripts use the two members.
void SeagullListWrap::Register(lua::LuaState& state) {
  using namespace lua;
  using S = SeagullList;
  Registrar r(state);
  r.BeginClass<S, engine::ScriptComponent>("SeagullList");
  r.RegFunction("SetSeagull", Function<S, &S::SetSeagull>);
  r.RegFunction("SetHeroPosition", Function<S, &S::SetHeroPosition>);
  r.RegVar("animationName", Getter<S, &S::animationName>, Setter<S, &S::animationName>);
  // Writing false stops Update and makes the next SetSeagull collect again, which clears the
  // flight rows already given.
  r.RegVar("IsInit", Getter<S, &S::IsInit>, Setter<S, &S::IsInit>);
  r.EndClass();
}

}  // namespace kvl
