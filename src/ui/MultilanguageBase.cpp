/*
 * Asks the scripts for the current language and turns the answer into a yes or no for the derived
 * components. IsNeedTranslate gets the function through Refresh, calls it through CallForText and
 * turns any exception into false.
 */
#include "ui/MultilanguageBase.h"

#include <optional>

#include "platform/lua/LuaState.h"
#include "script/core/LuaHostProtocol.h"
#include "script/core/ScriptHost.h"

namespace kvl {

namespace {

// The first result of a call without arguments: text, nil (nullopt), or a failure.
std::optional<std::string> CallForText(lua::LuaFunction f) {
  if (!f.IsAlive()) throw std::runtime_error("GetLan is missing");
  f.BeginPCall();
  const int n = f.PCall();
  lua_State* L = f.state()->L();
  // Index of the first result: with the top at 7 and two results it is 6.
  const int first = lua_gettop(L) - n + 1;
  std::optional<std::string> answer;
  const int type = n > 0 ? lua_type(L, first) : LUA_TNIL;
  // Copied while the value is still on the stack, before EndPCall. A number is not taken as text,
  // though lua_tostring would convert it.
  if (type == LUA_TSTRING) answer = lua_tostring(L, first);
  f.EndPCall();
  if (type != LUA_TSTRING && type != LUA_TNIL) throw std::runtime_error("GetLan: not a text");
  return answer;
}

}  // namespace

lua::LuaFunction& MultilanguageBase::Refresh(lua::LuaFunction& cached, const char* name) {
  if (!cached.IsAlive()) cached = ScriptHost::GetFunction(name);
  return cached;
}

bool MultilanguageBase::IsNeedTranslate() {
  try {
    const std::optional<std::string> lan = CallForText(Refresh(funcGetLan, LuaHostProtocol::GetLan));
    // An empty optional differs from any text, so nil gives true.
    isNeedTranslate = lan != "Zh_cn";
    return isNeedTranslate;
  } catch (...) {
    return false;
  }
}

}  // namespace kvl
