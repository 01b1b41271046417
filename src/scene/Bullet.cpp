#include "scene/Bullet.h"

#include <cmath>
#include <numbers>

#include "platform/engine/Time.h"

namespace kvl {

namespace e = engine;

void Bullet::Update() {
  if (!emissionModule.enabled()) return;
  const float t = e::Time::time() - startTime;
  if (t > flyTime) return Land();
  Follow();
  const e::Vector3 a = fromPosition + e::Vector3{fromOffsetX, fromOffsetY, fromOffsetZ};
  const e::Vector3 b = toPosition + e::Vector3{toOffsetX, toOffsetY, toOffsetZ};
  // A flight of no length sits on its end point rather than dividing by zero.
  const float k = flyTime > 0 ? t / flyTime : 1;
  tVector3 = a + (b - a) * k;
  tVector3.y += flyHeight * std::sin(std::numbers::pi_v<float> * k);
  if (e::Object::IsAlive(selfTransform)) selfTransform->set_position(tVector3);
}

bool Bullet::IsOver() const { return e::Time::time() - startTime > flyTime + delayTime; }

// The end points track their objects until the flight is made invalid or they are gone.
void Bullet::Follow() {
  if (invalid) return;
  if (e::Object::IsAlive(fromTransform)) fromPosition = fromTransform->position();
  if (e::Object::IsAlive(toTransform)) toPosition = toTransform->position();
}

void Bullet::Land() {
  if (e::Object::IsAlive(selfBullet)) selfBullet->set_localScale(e::Vector3::zero());
  emissionModule.set_enabled(false);
}

}  // namespace kvl
