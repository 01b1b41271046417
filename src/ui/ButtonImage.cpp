/*
 * Writes a fixed alpha threshold to the object's Image component, after checking that the
 * component exists.
 */
#include "ui/ButtonImage.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Graphic.h"
#include "ui/NullReference.h"

namespace kvl {

void ButtonImage::Start() {
  auto image = gameObject()->GetComponent<engine::Image>();
  RequireNotNull(image, "Image");
  image->alphaHitTestMinimumThreshold = kAlphaThreshold;
}

}  // namespace kvl
