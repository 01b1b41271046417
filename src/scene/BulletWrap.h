#pragma once
// Script binding of Bullet: one projectile flight with every field of it, made by New().
namespace kvl {

namespace lua {
class LuaState;
}

class BulletWrap {
 public:
  // Registers into the open module (the global table).
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
