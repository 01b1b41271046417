#pragma once
// Localisation hooks: interface components that, when they start, ask the game scripts
// of the main Lua state to localise them.  MultilanguageBase asks for the current
// language; nothing is translated while it is "Zh_cn".  Every script call runs at once,
// on the main thread; before the main state exists the hooks do nothing.
#include <string>

#include "platform/engine/Component.h"
#include "platform/lua/LuaFunction.h"

namespace kvl {

class MultilanguageBase : public engine::ScriptComponent {
 public:
  // The cached "GetLan"; a script may replace it.
  static inline lua::LuaFunction funcGetLan;
  // The last answer of IsNeedTranslate.
  static inline bool isNeedTranslate = false;

  // Calls "GetLan": true unless it answers "Zh_cn" (a nil answer counts as another
  // language).  Any failure (no main state, no function, a script error, an answer that
  // is no text) answers false and leaves isNeedTranslate as it was.
  static bool IsNeedTranslate();

 protected:
  // `cached`, looked up again through LuaManager::GetFunction when it is missing (empty
  // or released with its state).
  static lua::LuaFunction& Refresh(lua::LuaFunction& cached, const char* name);
};

}  // namespace kvl
