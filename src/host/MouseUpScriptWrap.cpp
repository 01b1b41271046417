/*
 * Registers MouseUpScript for scripts as a class on BehaviourScript, adding no functions or
 * variables of its own.
 */
#include "host/MouseUpScriptWrap.h"

#include "host/Forwarders.h"
#include "platform/lua_engine/Bind.h"

namespace kvl {

void MouseUpScriptWrap::Register(lua::LuaState& state) {
  using namespace lua;
  Registrar r(state);
  r.BeginClass<MouseUpScript, BehaviourScript>("MouseUpScript");
  r.EndClass();
}

}  // namespace kvl
