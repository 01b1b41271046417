#include "ui/MultilanguageTextScript.h"

#include "script/core/LuaEventType.h"
#include "script/core/ScriptHost.h"
#include "script/core/ScriptObjects.h"

namespace kvl {

void MultilanguageTextScript::Awake() {
  lua::LuaFunction f = mLuaFunc();
  if (!f.IsAlive()) return;
  ScriptHost::CallFunction(f, {lua::Value(), lua::Value(LuaEventType::Multilanguage), ScriptObject(text)});
}

}  // namespace kvl
