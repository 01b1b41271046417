#pragma once
// Scales an interface canvas to the screen: matchWidthOrHeight 0 follows the width,
// 1 the height, against the reference resolution.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace kvl::engine {

class CanvasScaler : public Behaviour {
 public:
  const char* TypeName() const override { return "CanvasScaler"; }
  Vector2 referenceResolution{1136, 640};
  float matchWidthOrHeight = 0;
};

}  // namespace kvl::engine
