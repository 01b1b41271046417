#pragma once
// Sends editor-chosen codes for its own life events: AppearEvent(nil, code, its own
// object).  A code of 0 is silence.  The target override is not used.
#include <array>

#include "script/core/BehaviourScript.h"

namespace kvl {

class CustomEventScript : public BehaviourScript {
 public:
  enum class MonoEvent { Awake = 0, Start = 1, OnEnable = 2, OnDisable = 3, OnDestroy = 4 };

  // Set in the editor; copied into eventSets when the component is created.
  int onAwake = 0;
  int onStart = 0;
  int onEnable = 0;
  int onDisable = 0;
  int onDestroy = 0;
  std::array<int, 5> eventSets{};  // indexed by MonoEvent

  void CallLua(MonoEvent monoEvent);

  void Awake() override;
  void Start() override { CallLua(MonoEvent::Start); }
  void OnEnable() override { CallLua(MonoEvent::OnEnable); }
  void OnDisable() override { CallLua(MonoEvent::OnDisable); }
  void OnDestroy() override { CallLua(MonoEvent::OnDestroy); }
};

}  // namespace kvl
