/*
 * Decides whether a screen point hits a graphic, first by its rectangle and then, for an Image, by
 * the alpha of the sprite pixel under the point.
 */
#include "platform/engine/Graphic.h"

#include <cmath>

#include "platform/engine/GameObject.h"

namespace kvl::engine {

std::shared_ptr<RectTransform> Graphic::rectTransform() const {
  return std::dynamic_pointer_cast<RectTransform>(transform_ptr());
}

std::shared_ptr<Canvas> Graphic::canvas() const {
  GameObject* go = gameObjectRaw();
  return go ? go->GetComponentInParent<Canvas>() : nullptr;
}

bool Graphic::Raycast(Vector2 screenPoint) const {
  if (!raycastTarget) return false;
  auto rt = rectTransform();
  return rt && rt->Contains(screenPoint);
}

bool Image::Raycast(Vector2 screenPoint) const {
  if (!Graphic::Raycast(screenPoint)) return false;
  // Written as a negated comparison so that a NaN threshold also turns the alpha test off.
  if (!(alphaHitTestMinimumThreshold > 0) || !sprite || !sprite->texture()->isReadable()) return true;
  // The point in the rectangle's own frame: a rotated or scaled rectangle is a
  // parallelogram on screen.
  Vector3 c[4];
  rectTransform()->GetWorldCorners(c);
  const Vector2 origin{c[0].x, c[0].y}, across{c[3].x - c[0].x, c[3].y - c[0].y}, up{c[1].x - c[0].x, c[1].y - c[0].y};
  const float det = across.x * up.y - across.y * up.x;
  // A rectangle squashed to a line or point has no area to divide by.
  if (det == 0) return false;
  const Vector2 d{screenPoint.x - origin.x, screenPoint.y - origin.y};
  // Solves d = u * across + v * up. With across (100, 0), up (0, 50) and d (50, 10), det is 5000,
  // u is 0.5 and v is 0.2.
  const float u = (d.x * up.y - d.y * up.x) / det;
  const float v = (across.x * d.y - across.y * d.x) / det;
  if (u < 0 || u > 1 || v < 0 || v > 1) return false;
  return static_cast<float>(sprite->Sample(u, v).a) / 255.0f >= alphaHitTestMinimumThreshold;
}

void Image::set_fillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0 : Clamp01(amount); }

}  // namespace kvl::engine
