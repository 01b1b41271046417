#pragma once
// Lets only the pixels of its object's image with alpha 0.5 or more take pointer hits,
// set once when it starts.  Throws without an image.
#include "platform/engine/Component.h"

namespace kvl {

class ButtonImage : public engine::ScriptComponent {
 public:
  static constexpr float kAlphaThreshold = 0.5f;
  void Start() override;
};

}  // namespace kvl
