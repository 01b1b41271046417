/*
 * Binds ButtonJx as a script class over the engine's button; script writes to `interactable` go
 * through set_interactable.
 */
#include "ui/ButtonJxWrap.h"

#include "platform/lua_engine/Bind.h"
#include "ui/ButtonJx.h"

namespace kvl {

void ButtonJxWrap::Register(lua::LuaState& state) {
  using namespace lua;
  using B = ButtonJx;
  Registrar r(state);
  r.BeginClass<B, engine::standin::Button>("ButtonJx");
  r.RegVar("interactable", Getter<B, &B::interactable>, Setter<B, &B::set_interactable>);
  r.EndClass();
}

}  // namespace kvl
