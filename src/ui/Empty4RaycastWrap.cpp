/*
 * Binds Empty4Raycast as a script class that adds no members of its own to its maskable graphic
 * base.
 */
#include "ui/Empty4RaycastWrap.h"

#include "platform/lua_engine/Bind.h"
#include "ui/Empty4Raycast.h"

namespace kvl {

void Empty4RaycastWrap::Register(lua::LuaState& state) {
  using namespace lua;
  Registrar r(state);
  r.BeginClass<Empty4Raycast, engine::standin::MaskableGraphic>("Empty4Raycast");
  r.EndClass();
}

}  // namespace kvl
