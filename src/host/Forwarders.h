#pragma once
// The event forwarders: each reports one engine event of its object to AppearEvent with
// the code of LuaEventType named in its send.
#include <optional>
#include <string>

#include "platform/engine/PointerEventData.h"
#include "script/core/BehaviourScript.h"
#include "script/core/LuaEventType.h"

namespace kvl {

class AwakeScript : public BehaviourScript {
 public:
  void Awake() override { Send(LuaEventType::Awake); }
};

class UpdateScript : public BehaviourScript {
 public:
  // Built at the first send; target and code stay fixed from then on.
  std::optional<Args> args;
  void Update() override { SendCached(args, LuaEventType::Update); }
};

class FixedUpdateScript : public BehaviourScript {
 public:
  std::optional<Args> args;
  void FixedUpdate() override { SendCached(args, LuaEventType::FixedUpdate); }
};

// Rest() is called by interface events or animation events set up in the editor.
class ResetScript : public BehaviourScript {
 public:
  void Rest() { Send(LuaEventType::Reset); }
  // Also takes the animation event function "Rest".
  bool ReceiveAnimationEvent(const engine::AnimationEvent& event) override;
};

// Press and release on the object's collider; silent while the pointer is over an
// interface element.
class MouseDownScript : public BehaviourScript {
 public:
  void OnMouseDown() override;
};

class MouseUpScript : public BehaviourScript {
 public:
  void OnMouseUp() override;
};

class OnBecameVisibleScript : public BehaviourScript {
 public:
  void OnBecameVisible() override { Send(LuaEventType::OnBecameVisible); }
};

class BecameInvisibleScript : public BehaviourScript {
 public:
  void OnBecameInvisible() override { Send(LuaEventType::OnBecameInvisible); }
};

class EnableScript : public BehaviourScript {
 public:
  void OnEnable() override { Send(LuaEventType::OnEnable); }
};

class DisableScript : public BehaviourScript {
 public:
  void OnDisable() override { Send(LuaEventType::OnDisable); }
};

class DestroyScript : public BehaviourScript {
 public:
  void OnDestroy() override { Send(LuaEventType::OnDestroy); }
};

class OnPointerDownScript : public BehaviourScript, public engine::IPointerDownHandler {
 public:
  void OnPointerDown(engine::PointerEventData&) override { Send(LuaEventType::OnPointerDown); }
};

class OnPointerUpScript : public BehaviourScript, public engine::IPointerUpHandler {
 public:
  void OnPointerUp(engine::PointerEventData&) override { Send(LuaEventType::OnPointerUp); }
};

class OnPointerExitScript : public BehaviourScript, public engine::IPointerExitHandler {
 public:
  void OnPointerExit(engine::PointerEventData&) override { Send(LuaEventType::OnPointerExit); }
};

class OnPointerEnterScript : public BehaviourScript, public engine::IPointerEnterHandler {
 public:
  void OnPointerEnter(engine::PointerEventData&) override { Send(LuaEventType::OnPointerEnter); }
};

// AppearEvent(nil, 408, ab) when created.
class GCAwakeScript : public BehaviourScript {
 public:
  std::string ab;  // set in the editor
  void Awake() override { SendText(LuaEventType::GCAwake, ab); }
};

// AppearEvent(nil, 409, ab) when destroyed.
class GCDestroyScript : public BehaviourScript {
 public:
  std::string ab;
  void OnDestroy() override { SendText(LuaEventType::GCOnDestroy, ab); }
};

}  // namespace kvl
