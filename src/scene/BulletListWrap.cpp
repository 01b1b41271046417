/*
 * Gives Lua the BulletList component as a class based on engine::ScriptComponent. Its three flight
 * calls are registered here; the fields bulletList and mLuaFunc are not.
 */
#include "scene/BulletListWrap.h"

#include "platform/lua_engine/Bind.h"
#include "scene/BulletList.h"

namespace kvl {

void BulletListWrap::Register(lua::LuaState& state) {
  using namespace lua;
  using B = BulletList;
  Registrar r(state);
  r.BeginClass<B, engine::ScriptComponent>("BulletList");
  r.RegFunction("AddBullet", Function<B, &B::AddBullet>);
  r.RegFunction("CleanAll", Function<B, &B::CleanAll>);
  r.RegFunction("InvalidBulletById", Function<B, &B::InvalidBulletById>);
  r.EndClass();
}

}  // namespace kvl
