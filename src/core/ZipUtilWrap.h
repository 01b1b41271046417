#pragma once
// Script binding of ZipUtil: the global class table with New() and the static
// archive operations; the asynchronous forms return AsyncArgs records.
namespace kvl {

namespace lua {
class LuaState;
}

class ZipUtilWrap {
 public:
  // Registers into the open module (the global table).
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
