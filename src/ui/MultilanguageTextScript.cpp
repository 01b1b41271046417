#include "ui/MultilanguageTextScript.h"

#include "host/LuaEventType.h"
#include "host/LuaManager.h"
#include "host/ScriptObjects.h"

namespace kvl {

void MultilanguageTextScript::Awake() {
  lua::LuaFunction f = mLuaFunc();
  if (!f.IsAlive()) return;
  LuaManager::CallFunction(f, {lua::Value(), lua::Value(LuaEventType::Multilanguage), ScriptObject(text)});
}

}  // namespace kvl
