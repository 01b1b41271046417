#pragma once
// Widens its panel, once when it starts, into 80 per cent of the screen's unsafe margin
// when that is wider than the reference canvas.  Throws without a RectTransform.
#include "platform/engine/Component.h"

namespace kvl {

class SetPanelSize : public engine::ScriptComponent {
 public:
  static constexpr float kMarginShare = 0.8f;
  void Start() override;
};

}  // namespace kvl
