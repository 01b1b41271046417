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

void Image::set_fillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0 : Clamp01(amount); }

}  // namespace kvl::engine
