#pragma once
// Something drawn in the world, reduced to its bounds.  Visibility is worked out in
// every frame's render step: a renderer is visible while it is active and enabled and its
// world bounds meet the view of an active camera whose culling mask holds its layer.
// When that changes, the active and enabled script components of its object get
// OnBecameVisible or OnBecameInvisible.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace kvl::engine {

class Renderer : public Behaviour {
 public:
  using AbstractComponent = Renderer;  // a base: scripts cannot add it by type
  const char* TypeName() const override { return "Renderer"; }

  // In the object's local space.
  Bounds localBounds{Vector3::zero(), Vector3::one()};
  // World-space box around localBounds.
  Bounds bounds() const;
  // As of the last render step.
  bool isVisible() const { return visible_; }

 private:
  friend struct RendererAccess;
  bool visible_ = false;
};

}  // namespace kvl::engine
