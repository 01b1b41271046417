#pragma once
// Script binding of BulletList: starting, clearing and invalidating projectile flights.
namespace kvl {

namespace lua {
class LuaState;
}

class BulletListWrap {
 public:
  // Registers into the open module (the global table).
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
