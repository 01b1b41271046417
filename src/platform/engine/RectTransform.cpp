/*
 * Derives an element's rectangles from its size and pivot. rect() gives the local one,
 * GetWorldCorners transforms its corners, and screenRect() bounds those for Contains, so a rotated
 * element is hit-tested by its enclosing box.
 */
#include "platform/engine/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace kvl::engine {

void RectTransform::set_sizeDelta(Vector2 size) {
  // The negated comparisons catch NaN along with negative sizes; zero is allowed.
  if (!(size.x >= 0) || !(size.y >= 0) || !std::isfinite(size.x) || !std::isfinite(size.y))
    throw std::invalid_argument("the size of " + name() + " must be finite and not negative");
  size_ = size;
}

// Size 100 with pivot 0.5 spans -50 to 50.
Rect RectTransform::rect() const { return {-pivot_.x * size_.x, -pivot_.y * size_.y, size_.x, size_.y}; }

void RectTransform::GetWorldCorners(Vector3 (&corners)[4]) const {
  const Rect r = rect();
  corners[0] = TransformPoint({r.xMin(), r.yMin(), 0});
  corners[1] = TransformPoint({r.xMin(), r.yMax(), 0});
  corners[2] = TransformPoint({r.xMax(), r.yMax(), 0});
  corners[3] = TransformPoint({r.xMax(), r.yMin(), 0});
}

Rect RectTransform::screenRect() const {
  Vector3 c[4];
  GetWorldCorners(c);
  // Rotation or negative scale can make any corner the extreme one, so all four are compared.
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vector3& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::Contains(Vector2 screenPoint) const { return screenRect().Contains(screenPoint); }

}  // namespace kvl::engine
