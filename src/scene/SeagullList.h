#pragma once
// Flies the seagulls (the active objects tagged "tag3") on ellipses around centres that
// scripts give, shifted against the hero's position.  The first SetSeagull collects them;
// they fly in the frame step, which runs only while this component's object is active.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"
#include "platform/lua/LuaGuard.h"

namespace kvl {

class SeagullList : public engine::ScriptComponent {
 public:
  // One flight row: rotateTime, radius, flyCenterX, flyCenterY, flyCenterZ, flyScaleX,
  // flyScaleY, time.
  using Row = std::array<float, 8>;

  const char* TypeName() const override { return "SeagullList"; }

  std::vector<std::shared_ptr<engine::Transform>> transformList;
  std::vector<std::shared_ptr<engine::GameObject>> seagullList;
  std::vector<Row> dataList;
  float mStartTime = 0;
  int mHeroX = 0;
  int mHeroY = 0;
  engine::Vector3 mVector3;
  std::string animationName = "fly";
  bool IsInit = false;

  // Puts seagull `id` on its flight and restarts every seagull's clock.  Throws
  // std::out_of_range for an id outside the seagulls collected (after collecting them and
  // restarting the clock, but before any seagull moves), and std::invalid_argument for a
  // rotateTime that is zero or not finite (before anything changes).
  void SetSeagull(int id, float rotateTime, float radius, float flyCenterX, float flyCenterY, float flyCenterZ,
                  float flyScaleX, float flyScaleY, float time);
  void SetHeroPosition(int x, int y);

  // The same two operations from a Lua stack: (component, nine numbers) and
  // (component, x, y), integers truncated; failures become Lua errors.  Nothing
  // registers them.
  static const lua::Entry LuaSetSeagull;
  static const lua::Entry LuaSetHeroPosition;

  void Update() override;

 private:
  void CollectSeagulls();
  void Fly(std::size_t i, float now, float deltaTime);
};

}  // namespace kvl
