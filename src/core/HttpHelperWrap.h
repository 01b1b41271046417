#pragma once
// Script binding of HttpHelper: the global class table on the engine's
// script-component base, with the read-only static Instance.
namespace kvl {

namespace lua {
class LuaState;
}

class HttpHelperWrap {
 public:
  // Registers into the open module (the global table).
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
