/*
 * Registers MouseDownScript for scripts as a class on BehaviourScript, adding no functions or
 * variables of its own.
 */
#include "host/MouseDownScriptWrap.h"

#include "host/Forwarders.h"
#include "platform/lua_engine/Bind.h"

namespace kvl {

void MouseDownScriptWrap::Register(lua::LuaState& state) {
  using namespace lua;
  Registrar r(state);
  r.BeginClass<MouseDownScript, BehaviourScript>("MouseDownScript");
  r.EndClass();
}

}  // namespace kvl
