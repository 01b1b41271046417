#pragma once
// Sets, once when it starts, the time of the legacy animation state AnimationName of its
// object to StartTime.  Throws without the animation or the state.
#include <string>

#include "platform/engine/Component.h"

namespace kvl {

class AnimationStartTime : public engine::ScriptComponent {
 public:
  std::string AnimationName;
  float StartTime = 0;
  void Start() override;
};

}  // namespace kvl
