#pragma once
// Drags an interface element inside the reference canvas (1136 x 640); sends nothing.
#include "platform/engine/PointerEventData.h"
#include "script/core/BehaviourScript.h"

namespace kvl {

class DragScript : public BehaviourScript, public engine::IDragHandler {
 public:
  static constexpr float kReferenceWidth = 1136;
  static constexpr float kReferenceHeight = 640;

  // Moves the element (self()'s, else its own) by the drag delta, keeping its rectangle
  // inside the reference canvas; the left and bottom edges win when it does not fit.
  // Throws std::bad_cast when that object's transform is not a RectTransform.
  void OnDrag(engine::PointerEventData& eventData) override;
};

}  // namespace kvl
