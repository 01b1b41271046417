/*
 * Casts rays against box colliders. Physics::Raycast normalizes the direction, walks the live
 * objects and passes each eligible collider the best distance so far as its limit, so a later
 * collider replaces the hit only when it is no farther. BoxCollider::Raycast intersects the ray
 * with the box in local space. The caller's hit is written only on success.
 */
#include "platform/engine/Physics.h"

#include <cmath>
#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/engine/Internal.h"
#include "platform/engine/Transform.h"

namespace kvl::engine {

namespace {
float Axis(Vector3 v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
}  // namespace

bool BoxCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  const Transform& t = transform();
  // In local space the box is axis-aligned; the ray's parameter stays the world distance.
  const Vector3 o = t.InverseTransformPoint(ray.origin);
  // Left unnormalized on purpose: with a scale of 2, a unit world direction becomes 0.5 here, so a
  // face 3 local units away gives t = 6, its world distance.
  const Vector3 d = t.InverseTransformPoint(ray.origin + ray.direction) - o;
  const Vector3 half = Vector3{std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)} * 0.5f;
  const Vector3 lo = center - half, hi = center + half;
  float tmin = 0, tmax = maxDistance;
  for (int i = 0; i < 3; ++i) {
    const float oi = Axis(o, i), di = Axis(d, i), l = Axis(lo, i), h = Axis(hi, i);
    // A ray parallel to this pair of faces misses unless its origin lies between them; dividing by
    // di would blow up.
    if (std::fabs(di) < 1e-12f) {
      if (oi < l || oi > h) return false;
      continue;
    }
    float t1 = (l - oi) / di, t2 = (h - oi) / di;
    if (t1 > t2) std::swap(t1, t2);
    // Keeps the overlap of the per-axis intervals: 2..4 on x and 3..5 on y leave 3..4, so entry is
    // at 3.
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  hit.collider = std::static_pointer_cast<Collider>(std::const_pointer_cast<Object>(shared_from_this()));
  hit.distance = tmin;
  hit.point = ray.GetPoint(tmin);
  return true;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
  const Ray unit{ray.origin, ray.direction.normalized()};
  // The negated comparison also refuses a NaN distance.
  if (unit.direction == Vector3::zero() || !(maxDistance >= 0)) return false;
  bool found = false;
  float best = maxDistance;
  for (const auto& go : TheWorld().LiveObjects()) {
    if (go->IsBeingDestroyed() || !go->activeInHierarchy() || (layerMask & (1 << go->layer())) == 0) continue;
    for (const auto& c : go->GetComponents<Collider>()) {
      RaycastHit h;
      if (!c->isActiveAndEnabled() || c->IsPendingDestroy() || !c->Raycast(unit, h, best)) continue;
      best = h.distance;
      hit = std::move(h);
      found = true;
    }
  }
  return found;
}

}  // namespace kvl::engine
