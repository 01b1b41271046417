#include "host/CustomEventScript.h"

#include "host/LuaManager.h"
#include "script/core/ScriptObjects.h"

namespace kvl {

void CustomEventScript::Awake() {
  eventSets = {onAwake, onStart, onEnable, onDisable, onDestroy};
  CallLua(MonoEvent::Awake);
}

void CustomEventScript::CallLua(MonoEvent monoEvent) {
  const int code = eventSets.at(static_cast<std::size_t>(monoEvent));
  if (code == 0) return;
  lua::LuaFunction f = mLuaFunc();
  if (!f.IsAlive()) return;
  LuaManager::CallFunction(f, Args{lua::Value(), lua::Value(code), ScriptObject(gameObject())});
}

}  // namespace kvl
