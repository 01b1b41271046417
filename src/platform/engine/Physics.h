#pragma once
// Colliders and ray casts against them.  A collider takes part while it is active and
// enabled; objects on the "Ignore Raycast" layer (2) are skipped by the default mask.
//
// Mouse events: in every frame, before FixedUpdate, a press of the left mouse button
// casts a ray from Camera::main() through the mouse position; the nearest collider hit
// (within the camera's far plane and culling mask) gets OnMouseDown on the active and
// enabled script components of its object, and the release of that press sends
// OnMouseUp to the same object, wherever the pointer is then.
#include <limits>
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace kvl::engine {

class Collider;

struct RaycastHit {
  std::shared_ptr<Collider> collider;
  Vector3 point;
  float distance = 0;
};

class Collider : public Behaviour {
 public:
  const char* TypeName() const override { return "Collider"; }
  // The nearest entry point of `ray` within maxDistance (a ray starting inside hits at 0).
  virtual bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const = 0;
};

// A box of `size` around `center`, in the object's local space (rotated and scaled with it).
class BoxCollider : public Collider {
 public:
  const char* TypeName() const override { return "BoxCollider"; }
  Vector3 center;
  Vector3 size = Vector3::one();
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const override;
};

class Physics {
 public:
  static constexpr int kIgnoreRaycastLayer = 2;
  static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

  // The nearest hit of any active, enabled collider whose object's layer is in layerMask.
  static bool Raycast(const Ray& ray, RaycastHit& hit,
                      float maxDistance = std::numeric_limits<float>::infinity(),
                      int layerMask = kDefaultRaycastLayers);
};

}  // namespace kvl::engine
