#include "ui/ScrollRectJxWrap.h"

#include "platform/lua_engine/Bind.h"
#include "ui/ScrollRectJx.h"

namespace kvl {

void ScrollRectJxWrap::Register(lua::LuaState& state) {
  using namespace lua;
  Registrar r(state);
  r.BeginClass<ScrollRectJx, engine::standin::ScrollRect>("ScrollRectJx");
  r.EndClass();
}

}  // namespace kvl
