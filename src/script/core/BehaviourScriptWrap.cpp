/*
 * Describes BehaviourScript to the script state through a Registrar; the variables belong to the
 * class opened by BeginClass, so they must be added before EndClass.
 */
#include "script/core/BehaviourScriptWrap.h"

#include "platform/lua_engine/Bind.h"
#include "script/core/BehaviourScript.h"

namespace kvl {

namespace {

// An instance variable for scripts, though the reference is class-wide.
lua::LuaFunction LuaFuncOf(const BehaviourScript&) { return BehaviourScript::mLuaFunc(); }

}  // namespace

void BehaviourScriptWrap::Register(lua::LuaState& state) {
  using namespace lua;
  using B = BehaviourScript;
  Registrar r(state);
  r.BeginClass<B, engine::ScriptComponent>("BehaviourScript");
  // Reads the raw field, so a destroyed object's reference can come out here, while "self" below
  // yields null for it.
  r.RegVar("_self", Getter<B, &B::_self>, Setter<B, &B::_self>);
  r.RegVar("mLuaFunc", Getter<B, &LuaFuncOf>);
  r.RegVar("self", Getter<B, &B::self>, Setter<B, &B::set_self>);
  r.EndClass();
}

}  // namespace kvl
