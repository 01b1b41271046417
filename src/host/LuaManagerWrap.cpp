/*
 * Publishes LuaManager to scripts as a class table on the ScriptComponent base, mapping script
 * names to static calls, the inherited call service and a few shared variables. Registration only
 * builds the table; the work happens later in LuaManager and ScriptHost when a script calls in.
 */
#include "host/LuaManagerWrap.h"

#include "host/LuaManager.h"
#include "platform/lua_engine/Bind.h"

namespace kvl {

namespace {

using NameCall = void (*)(const std::string&);
using FunctionCall = void (*)(const lua::LuaFunction&, const LuaManager::Args&);
using NameCallWithArgs = void (*)(const std::string&, const LuaManager::Args&);

}  // namespace

void LuaManagerWrap::Register(lua::LuaState& state) {
  using namespace lua;
  // CallFunction is overloaded, so its address is ambiguous as a template argument; the aliases
  // above select one signature for each script form.
  Registrar r(state);
  r.BeginClass<LuaManager, engine::ScriptComponent>("LuaManager");
  r.RegFunction("Destroy", Function<LuaManager, &LuaManager::Destroy>);
  // Two arguments: the function form is tested before the name form.
  r.RegFunction("CallFunction", Overloads<LuaManager, Fn<static_cast<NameCall>(&LuaManager::CallFunction)>,
                                          Fn<static_cast<FunctionCall>(&LuaManager::CallFunction)>,
                                          Fn<static_cast<NameCallWithArgs>(&LuaManager::CallFunction)>>);
  r.RegFunction("GetFunction", Function<LuaManager, &LuaManager::GetFunction>);
  r.RegFunction("getTop", Function<LuaManager, &LuaManager::getTop>);
  r.RegFunction("Test", Function<LuaManager, &LuaManager::Test>);
  r.RegFunction("LogTraceback", Function<LuaManager, &LuaManager::LogTraceback>);
  r.RegVar("mLuaFunctionList", StaticGetter<&LuaManager::mLuaFunctionList>,
           StaticSetter<&LuaManager::set_mLuaFunctionList>);
  r.RegVar("IsInit", StaticGetter<&LuaManager::IsInit>, StaticSetter<&LuaManager::IsInit>);
  r.RegVar("mLua", StaticGetter<&LuaManager::mLua>);
  // Closes the class opened by BeginClass; new functions and variables have to be registered
  // before this call.
  r.EndClass();
}

}  // namespace kvl
