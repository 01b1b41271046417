#pragma once
// Script binding of QzByteArray (global class table, New(int length)).
#include "platform/lua_engine/Bind.h"

namespace kvl {

class QzByteArrayWrap {
 public:
  // Registers into the open module (the global table).
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
