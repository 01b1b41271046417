#include "ui/ButtonImage.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/ui_standin/GraphicExtras.h"
#include "ui/NullReference.h"

namespace kvl {

void ButtonImage::Start() {
  auto image = gameObject()->GetComponent<engine::Image>();
  RequireNotNull(image, "Image");
  engine::ui::SetAlphaHitTestMinimumThreshold(*image, kAlphaThreshold);
}

}  // namespace kvl
