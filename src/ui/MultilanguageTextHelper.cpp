#include "ui/MultilanguageTextHelper.h"

#include <stdexcept>
#include <string>

#include "platform/lua/LuaState.h"
#include "script/core/LuaHostProtocol.h"
#include "script/core/ScriptHost.h"
#include "ui/NullReference.h"

namespace kvl {

void MultilanguageTextHelper::Start() {
  if (!IsNeedTranslate()) return;
  try {
    Translate();
  } catch (...) {
    // The text stays as it was; script errors are the scripts' to report.
  }
}

void MultilanguageTextHelper::Translate() {
  if (!funcTransUIText.IsAlive()) {
    lua::LuaState* state = ScriptHost::mLua();
    RequireNotNull(state, "main Lua state");
    funcTransUIText = state->GetFunction(LuaHostProtocol::TransUIText);  // logs a miss
  }
  RequireNotNull(funcTransUIText.IsAlive(), LuaHostProtocol::TransUIText);
  if (!engine::Object::IsAlive(text)) throw NullReference("text");
  lua::LuaFunction f = funcTransUIText;
  f.BeginPCall();
  f.Push(text->text);
  const int n = f.PCall();
  lua_State* L = f.state()->L();
  const int first = lua_gettop(L) - n + 1;
  const bool isText = n > 0 && lua_type(L, first) == LUA_TSTRING;
  std::string translated = isText ? lua_tostring(L, first) : "";
  f.EndPCall();
  if (!isText) throw std::runtime_error("TransUIText: not a text");
  text->text = std::move(translated);
}

}  // namespace kvl
