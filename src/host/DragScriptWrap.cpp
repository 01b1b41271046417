#include "host/DragScriptWrap.h"

#include "host/DragScript.h"
#include "platform/lua_engine/Bind.h"

namespace kvl {

void DragScriptWrap::Register(lua::LuaState& state) {
  using namespace lua;
  Registrar r(state);
  r.BeginClass<DragScript, BehaviourScript>("DragScript");
  r.RegFunction("OnDrag", Function<DragScript, &DragScript::OnDrag>);
  r.EndClass();
}

}  // namespace kvl
