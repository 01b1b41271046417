/*
 * Binds the static members of MultilanguageBase for scripts.
 */
#include "ui/MultilanguageBaseWrap.h"

#include "platform/lua_engine/Bind.h"
#include "ui/MultilanguageBase.h"

namespace kvl {

void MultilanguageBaseWrap::Register(lua::LuaState& state) {
  using namespace lua;
  using M = MultilanguageBase;
  Registrar r(state);
  r.BeginClass<M, engine::ScriptComponent>("MultilanguageBase");
  r.RegVar("funcGetLan", StaticGetter<&M::funcGetLan>, StaticSetter<&M::funcGetLan>);
  r.RegVar("isNeedTranslate", StaticGetter<&M::isNeedTranslate>, StaticSetter<&M::isNeedTranslate>);
  // Registered as a variable without a setter: reading it calls GetLan, while `isNeedTranslate`,
  // different just in its first letter, reads the stored answer.
  r.RegVar("IsNeedTranslate", StaticGetter<&M::IsNeedTranslate>);
  r.EndClass();
}

}  // namespace kvl
