/*
 * Exposes a waypoint to Lua, with its position, its lines and the search values F, G, H and parent
 * all readable and writable.
 */
#include "scene/PathPointWrap.h"

#include "platform/lua_engine/Bind.h"
#include "scene/PathLine.h"
#include "scene/PathPoint.h"

namespace kvl {

void PathPointWrap::Register(lua::LuaState& state) {
  using namespace lua;
  using P = PathPoint;
  Registrar r(state);
  r.BeginClass<P>("PathPoint");
  r.RegFunction("New", Constructors<P, New<std::int32_t, std::int32_t, std::int32_t>>);
  r.RegVar("id", Getter<P, &P::id>, Setter<P, &P::id>);
  r.RegVar("x", Getter<P, &P::x>, Setter<P, &P::x>);
  r.RegVar("y", Getter<P, &P::y>, Setter<P, &P::y>);
  r.RegVar("PathLineList", Getter<P, &P::PathLineList>, Setter<P, &P::PathLineList>);
  // QzPath follows this line back from the end of a route; a search that reaches the point
  // overwrites it.
  r.RegVar("parent", Getter<P, &P::parent>, Setter<P, &P::parent>);
  r.RegVar("F", Getter<P, &P::F>, Setter<P, &P::F>);
  r.RegVar("G", Getter<P, &P::G>, Setter<P, &P::G>);
  r.RegVar("H", Getter<P, &P::H>, Setter<P, &P::H>);
  r.EndClass();
}

}  // namespace kvl
