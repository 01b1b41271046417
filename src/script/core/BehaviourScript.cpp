/*
 * Turns events of a component into calls of one script function shared by the class. Each send
 * gets the function from mLuaFunc, returns quietly when it is not alive, and otherwise passes an
 * argument list to ScriptHost::CallFunction. Animation events come in through
 * ReceiveAnimationEvent and leave through Send.
 */
#include "script/core/BehaviourScript.h"

#include "script/core/LuaHostProtocol.h"
#include "script/core/ScriptHost.h"
#include "script/core/ScriptObjects.h"

namespace kvl {

std::shared_ptr<engine::GameObject> BehaviourScript::self() const {
  return engine::Object::IsAlive(_self) ? _self : nullptr;
}

lua::LuaFunction BehaviourScript::mLuaFunc() {
  if (!_mLuaFunc.IsAlive()) _mLuaFunc = ScriptHost::GetFunction(LuaHostProtocol::AppearEvent);
  return _mLuaFunc;
}

std::shared_ptr<engine::GameObject> BehaviourScript::Target() const {
  auto s = self();
  return s ? s : gameObject();
}

void BehaviourScript::Send(int code) {
  lua::LuaFunction f = mLuaFunc();
  if (!f.IsAlive()) return;
  ScriptHost::CallFunction(f, Args{ScriptObject(Target()), lua::Value(code)});
}

void BehaviourScript::SendCached(std::optional<Args>& args, int code) {
  lua::LuaFunction f = mLuaFunc();
  if (!f.IsAlive()) return;
  // Target and code are fixed at the first send that finds the function alive; a later change of
  // _self or a different code has no effect until the caller empties args.
  if (!args) args = Args{ScriptObject(Target()), lua::Value(code)};
  ScriptHost::CallFunction(f, *args);
}

void BehaviourScript::SendText(int code, const std::string& text) {
  lua::LuaFunction f = mLuaFunc();
  if (!f.IsAlive()) return;
  ScriptHost::CallFunction(f, Args{lua::Value(), lua::Value(code), lua::Value(text)});
}

void BehaviourScript::AnimationEvent(int type) { Send(type); }

bool BehaviourScript::ReceiveAnimationEvent(const engine::AnimationEvent& event) {
  if (event.functionName != "AnimationEvent") return false;
  AnimationEvent(event.intParameter);
  return true;
}

}  // namespace kvl
