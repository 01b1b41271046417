#include "ui/SetPanelSize.h"

#include "platform/engine/RectTransform.h"
#include "platform/engine/Screen.h"
#include "ui/NullReference.h"
#include "ui/ReferenceCanvas.h"

namespace kvl {

void SetPanelSize::Start() {
  using namespace engine;
  auto rt = std::dynamic_pointer_cast<RectTransform>(transform_ptr());
  RequireNotNull(rt, "RectTransform");
  const float W = static_cast<float>(Screen::width());
  const float H = static_cast<float>(Screen::height());
  const float S = Screen::safeArea().width;
  const float effective = W - kMarginShare * (W - S);
  const float ratio = effective * ReferenceCanvas::kHeight / H / ReferenceCanvas::kWidth;
  if (ratio > 1) rt->set_sizeDelta({ratio * ReferenceCanvas::kWidth, ReferenceCanvas::kHeight});
}

}  // namespace kvl
