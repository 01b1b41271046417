#pragma once
// Script binding of AsyncArgs: the global class table with New() and the record's
// fields as read-write instance variables.  `arg` holds any script value; the
// callbacks `complete` and `loadAction` take script functions and read back the
// function written (nil for a callback set natively).
namespace kvl {

namespace lua {
class LuaState;
}

class AsyncArgsWrap {
 public:
  // Registers into the open module (the global table).
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
