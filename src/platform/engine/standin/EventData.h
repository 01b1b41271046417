#pragma once
// Event data and raycaster bases of the interface event layer beyond pointer
// events.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/Math.h"

namespace kvl::engine::standin {

class BaseEventData {
 public:
  virtual ~BaseEventData() = default;
  bool used() const { return used_; }
  void Use() { used_ = true; }
  void Reset() { used_ = false; }

 private:
  bool used_ = false;
};

enum class MoveDirection { Left, Up, Right, Down, None };

class AxisEventData : public BaseEventData {
 public:
  Vector2 moveVector;
  int moveDir = static_cast<int>(MoveDirection::None);
};

// Holds entries for scripts; the event system delivers to handler interfaces.
class EventTrigger : public Behaviour {
 public:
  const char* TypeName() const override { return "EventTrigger"; }
};

class BaseRaycaster : public Behaviour {
 public:
  using AbstractComponent = BaseRaycaster;  // a base: scripts cannot add it by type
  const char* TypeName() const override { return "BaseRaycaster"; }
  int sortOrderPriority = 0;
};

}  // namespace kvl::engine::standin
