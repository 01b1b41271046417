/*
 * Exposes Point to Lua: scripts build one from a column and a row and can change both afterwards
 * through X and Y.
 */
#include "scene/PointWrap.h"

#include "platform/lua_engine/Bind.h"
#include "scene/Point.h"

namespace kvl {

void PointWrap::Register(lua::LuaState& state) {
  using namespace lua;
  Registrar r(state);
  r.BeginClass<Point>("Point");
  r.RegFunction("New", Constructors<Point, New<std::int32_t, std::int32_t>>);
  r.RegVar("X", Getter<Point, &Point::X>, Setter<Point, &Point::X>);
  r.RegVar("Y", Getter<Point, &Point::Y>, Setter<Point, &Point::Y>);
  r.EndClass();
}

}  // namespace kvl
