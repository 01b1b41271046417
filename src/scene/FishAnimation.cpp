#include "scene/FishAnimation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/DebugLines.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace kvl {

namespace e = engine;

namespace {

constexpr float kGiveUpSeconds = 5;

// t wrapped into 0..length.
float Repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }

// The turn from `from` to `to` by the shorter way, -180..180.
float DeltaAngle(float from, float to) {
  float d = Repeat(to - from, 360);
  return d > 180 ? d - 360 : d;
}

}  // namespace

FishAnimation::FishAnimation() : random_(std::random_device{}()) {}

// Both bounds included; a reversed range counts as the same range.  Worked in double
// precision so that any bounds give a defined result: a finite range however wide stays
// within its bounds, and a bound that is not a number gives a value that is not one.
float FishAnimation::Random(float lo, float hi) {
  if (hi < lo) std::swap(lo, hi);
  const double u = static_cast<double>(random_()) / static_cast<double>(std::mt19937::max());  // 0..1
  const double v = static_cast<double>(lo) + (static_cast<double>(hi) - static_cast<double>(lo)) * u;
  if (std::isfinite(lo) && std::isfinite(hi)) return static_cast<float>(std::clamp<double>(v, lo, hi));
  return static_cast<float>(v);  // NaN or an infinity
}

void FishAnimation::DrawPath(e::Vector3 origin, e::Vector3 end) { e::DebugLines::Draw(origin, end, e::Color::red()); }

void FishAnimation::DrawLine(e::Rect rect) {
  const float x = rect.xMin(), y = rect.yMin(), xMax = rect.xMax(), yMax = rect.yMax();
  const e::Vector3 corners[] = {{x, y, 0}, {x, yMax, 0}, {xMax, yMax, 0}, {xMax, y, 0}};
  for (int i = 0; i < 4; ++i) e::DebugLines::Draw(corners[i], corners[(i + 1) % 4], e::Color::red());
}

void FishAnimation::SetSpawnPosition(e::Vector3 pos) {
  timer = 0;
  ready = true;
  originPosition = pos;
  transform().set_position(pos);
}

void FishAnimation::Start() {
  SetSpawnPosition(transform().position());
  const auto parent = transform().parent();
  originalDeltaPos = originPosition - (parent ? parent->position() : e::Vector3::zero());
}

void FishAnimation::Update() {
  timer += e::Time::deltaTime();
  if (PutBackIfParentMoved()) return;
  if (timer >= intervalTime && ready) ChooseTarget();
  if (timer > kGiveUpSeconds) {  // a swim that takes this long is given up where the fish is
    timer = 0;
    ready = true;
    return;
  }
  if (ready) return;
  const e::Vector3 p = transform().position();
  distance = e::Vector3::Distance(p, targetPos);
  TurnTowardTarget(p);
  SwimTowardTarget(p);
}

// A fish without a parent stays where it wanders.
bool FishAnimation::PutBackIfParentMoved() {
  const auto parent = transform().parent();
  if (!parent) return false;
  const e::Vector3 at = parent->position();
  if (std::fabs(at.x - originPosition.x) <= thresholdRange.x && std::fabs(at.z - originPosition.z) <= thresholdRange.z)
    return false;
  SetSpawnPosition(at + originalDeltaPos);
  return true;
}

void FishAnimation::ChooseTarget() {
  ready = false;
  intervalTime = Random(0, maxIntervalTime);
  const float dx = Random(-moveRange, moveRange);
  const float dz = Random(-moveRange, moveRange);
  targetPos = {originPosition.x + dx, originPosition.y, originPosition.z + dz};
}

// Heading measured from the world forward axis, negative to the left.
void FishAnimation::TurnTowardTarget(e::Vector3 p) {
  const e::Vector3 d = (targetPos - p).normalized();
  angle = std::acos(std::clamp(d.z, -1.0f, 1.0f)) * 57.29578f;
  if (targetPos.x < p.x) angle = -angle;
  float y = transform().eulerAngles().y;
  if (std::fabs(y - angle) >= rotateSpeed * 0.15f)
    y += e::Clamp01(e::Time::deltaTime() * rotateSpeed) * DeltaAngle(y, angle);
  else
    y = angle;
  transform().set_eulerAngles({0, y, 0});
}

// Full speed while far; near the target it eases in and lands exactly on it.
void FishAnimation::SwimTowardTarget(e::Vector3 p) {
  e::Transform& t = transform();
  const float dt = e::Time::deltaTime();
  if (distance > moveSpeed * 0.15f) {
    t.set_position(p + t.forward() * moveSpeed * dt);
    return;
  }
  const float scale = t.localScale().x;
  const float k = e::Clamp01(moveSpeed * dt / scale * 5);
  const e::Vector3 at = p + (targetPos - p) * k;
  t.set_position(at);
  distance = e::Vector3::Distance(at, targetPos);
  if (distance <= scale * 0.01f) {
    t.set_position(targetPos);
    timer = 0;
    ready = true;
  }
}

}  // namespace kvl
