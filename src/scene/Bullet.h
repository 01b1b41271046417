#pragma once
// One projectile flight: from one object to another in flyTime seconds on a sine arc
// flyHeight high, following both objects while they exist (and until `invalid`), then
// hidden and listed for delayTime more seconds.
#include <memory>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Transform.h"

namespace kvl {

class Bullet {
 public:
  Bullet() = default;

  int fromId = 0;
  int toId = 0;
  float flyTime = 0;
  float flyHeight = 0;
  std::shared_ptr<engine::Transform> fromTransform;
  std::shared_ptr<engine::Transform> toTransform;
  float fromOffsetX = 0, fromOffsetY = 0, fromOffsetZ = 0;
  float toOffsetX = 0, toOffsetY = 0, toOffsetZ = 0;
  float startTime = -1;
  float delayTime = 0.5f;
  engine::Vector3 fromPosition;
  engine::Vector3 toPosition;
  bool invalid = false;
  std::shared_ptr<engine::GameObject> self;
  std::shared_ptr<engine::Transform> selfBullet;
  std::shared_ptr<engine::Transform> selfTransform;
  engine::ParticleSystem::EmissionModule emissionModule;
  // Scratch position shared by every flight.
  static inline engine::Vector3 tVector3;

  void Start() {}
  // Advances the flight to the current game time.  Does nothing once emission is off
  // (after landing, or for a flight that never started).
  void Update();
  // Landed and delayTime has passed.
  bool IsOver() const;

 private:
  void Follow();
  void Land();
};

}  // namespace kvl
