/*
 * Computes a renderer's world box by transforming all eight corners of its local bounds, which
 * keeps it enclosing under rotation.
 */
#include "platform/engine/Renderer.h"

#include "platform/engine/Transform.h"

namespace kvl::engine {

Bounds Renderer::bounds() const {
  const Matrix4x4 m = transform().localToWorldMatrix();
  const Vector3 lo = localBounds.min(), hi = localBounds.max();
  // Starts at a real corner so the world origin is not swallowed.
  Bounds out{m.MultiplyPoint3x4(lo), Vector3::zero()};
  // Bits of i pick the corner: 5 means hi.x, lo.y, hi.z.
  for (int i = 1; i < 8; ++i)
    out.Encapsulate(m.MultiplyPoint3x4({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}));
  return out;
}

}  // namespace kvl::engine
