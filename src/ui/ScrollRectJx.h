#pragma once
// A scroll view that skips its after-frame update while its object is scaled to zero on
// x (a hidden page keeps its scroll position).
#include "platform/engine/standin_ui/Widgets.h"

namespace kvl {

class ScrollRectJx : public engine::ui::ScrollView {
 public:
  const char* TypeName() const override { return "ScrollRectJx"; }
  void LateUpdate() override;
};

}  // namespace kvl
