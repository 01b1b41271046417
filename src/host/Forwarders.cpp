#include "host/Forwarders.h"

#include "core/GameUtil.h"
#include "platform/engine/Input.h"

namespace kvl {

namespace {
bool PointerOverInterface() {
  const engine::Vector3 m = engine::Input::mousePosition();
  return GameUtil::IsPointerOverUIObject({m.x, m.y});
}
}  // namespace

bool ResetScript::ReceiveAnimationEvent(const engine::AnimationEvent& event) {
  if (event.functionName != "Rest") return BehaviourScript::ReceiveAnimationEvent(event);
  Rest();
  return true;
}

void MouseDownScript::OnMouseDown() {
  if (PointerOverInterface()) return;
  Send(LuaEventType::OnMouseDown);
}

void MouseUpScript::OnMouseUp() {
  if (PointerOverInterface()) return;
  Send(LuaEventType::OnMouseUp);
}

}  // namespace kvl
