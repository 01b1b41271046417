/*
 * Binds HpHleper for scripts: its two calls and its material.
 */
#include "ui/HpHleperWrap.h"

#include "platform/lua_engine/Bind.h"
#include "ui/HpHleper.h"

namespace kvl {

void HpHleperWrap::Register(lua::LuaState& state) {
  using namespace lua;
  using H = HpHleper;
  Registrar r(state);
  r.BeginClass<H, engine::ScriptComponent>("HpHleper");
  r.RegFunction("Initialized", Function<H, &H::Initialized>);
  r.RegFunction("SetFillAmount", Function<H, &H::SetFillAmount>);
  // Replacing the material leaves the property id as it is; Initialized sets that, and the
  // material again.
  r.RegVar("material", Getter<H, &H::material>, Setter<H, &H::material>);
  r.EndClass();
}

}  // namespace kvl
