/*
 * Binds InputEmojiFliterScript for scripts: adding a pattern, the pattern list and the input
 * field.
 */
#include "ui/InputEmojiFliterScriptWrap.h"

#include "platform/lua_engine/Bind.h"
#include "ui/InputEmojiFliterScript.h"

namespace kvl {

void InputEmojiFliterScriptWrap::Register(lua::LuaState& state) {
  using namespace lua;
  using I = InputEmojiFliterScript;
  Registrar r(state);
  r.BeginClass<I, engine::ScriptComponent>("InputEmojiFliterScript");
  r.RegFunction("AddFliterPattern", Function<I, &I::AddFliterPattern>);
  r.RegVar("patterns", Getter<I, &I::patterns>, Setter<I, &I::patterns>);
  // Setting this does not move the validator or the listeners, which Awake connects to the field
  // it finds.
  r.RegVar("input", Getter<I, &I::input>, Setter<I, &I::input>);
  r.EndClass();
}

}  // namespace kvl
