/*
 * Looks up a named state on the object's own Animation component and moves its clock, checking
 * component and state before the write.
 */
#include "ui/AnimationStartTime.h"

#include "platform/engine/Animation.h"
#include "platform/engine/GameObject.h"
#include "ui/NullReference.h"

namespace kvl {

void AnimationStartTime::Start() {
  auto animation = gameObject()->GetComponent<engine::Animation>();
  RequireNotNull(animation, "Animation");
  engine::AnimationState* state = animation->GetState(AnimationName);
  if (!state) throw NullReference("animation state " + AnimationName);
  state->time = StartTime;
}

}  // namespace kvl
