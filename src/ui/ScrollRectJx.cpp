#include "ui/ScrollRectJx.h"

#include "platform/engine/Transform.h"

namespace kvl {

void ScrollRectJx::LateUpdate() {
  if (transform().lossyScale().x != 0) engine::ui::ScrollView::LateUpdate();
}

}  // namespace kvl
