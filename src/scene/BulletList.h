#pragma once
// Flies the projectiles.  Every frame each listed flight advances; each flight that is
// over (landed, plus its delay) is reported to the scripts as AppearEvent(projectile,
// OnBulletOver) and then unlisted, latest first.  The projectile objects are the scripts'
// to destroy.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/lua/LuaFunction.h"
#include "scene/Bullet.h"

namespace kvl {

class BulletList : public engine::ScriptComponent {
 public:
  const char* TypeName() const override { return "BulletList"; }

  std::vector<std::shared_ptr<Bullet>> bulletList;
  // "AppearEvent", fetched again whenever missing or disposed.
  lua::LuaFunction mLuaFunc;

  // Starts a flight of `self` from `from` to `to`.  Throws std::invalid_argument, listing
  // nothing and changing nothing, when an object is missing or destroyed, or `self` has no
  // particle system or no child named "GameObject".
  void AddBullet(int fromId, int toId, float flyTime, float flyHeight, float fromOffsetX, float fromOffsetY,
                 float fromOffsetZ, float toOffsetX, float toOffsetY, float toOffsetZ,
                 const std::shared_ptr<engine::GameObject>& from, const std::shared_ptr<engine::GameObject>& to,
                 const std::shared_ptr<engine::GameObject>& self);
  // Unlists every flight at once, without events.
  void CleanAll();
  // Flights from or to `id` stop following their objects.
  void InvalidBulletById(int id);

  void Update() override;

 private:
  void SendOver(const Bullet& bullet);
};

}  // namespace kvl
