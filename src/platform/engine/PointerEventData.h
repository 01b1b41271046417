#pragma once
// What the interface event system tells handlers about one pointer, and the handler
// interfaces.  A component receives an event by implementing the handler interface.
//
// Pointer ids: the mouse buttons are -1 (left), -2 (right), -3 (middle); touches use
// their finger id.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace kvl::engine {

class EventSystem;
class GameObject;
class GraphicRaycaster;

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

struct RaycastResult {
  std::shared_ptr<GameObject> gameObject;  // null: nothing hit
  std::shared_ptr<GraphicRaycaster> module;
  int sortingOrder = 0;  // of the element's canvas
  int depth = 0;         // draw order within the canvas: higher is in front
  Vector2 screenPosition;
  bool isValid() const { return gameObject != nullptr; }
};

class PointerEventData {
 public:
  static constexpr int kMouseLeft = -1;
  static constexpr int kMouseRight = -2;
  static constexpr int kMouseMiddle = -3;

  explicit PointerEventData(std::shared_ptr<EventSystem> eventSystem = nullptr)
      : eventSystem_(std::move(eventSystem)) {}

  int pointerId = kMouseLeft;
  Vector2 position;       // screen pixels
  Vector2 delta;          // movement since the last frame
  Vector2 pressPosition;  // where the current press began
  InputButton button = InputButton::Left;
  int clickCount = 0;
  bool dragging = false;
  bool eligibleForClick = false;
  bool useDragThreshold = true;

  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  std::shared_ptr<GameObject> pointerEnter;     // innermost element the pointer is over
  std::shared_ptr<GameObject> pointerPress;     // element that received the press
  std::shared_ptr<GameObject> rawPointerPress;  // element hit by the press
  std::shared_ptr<GameObject> pointerDrag;      // element receiving the drag
  std::vector<std::shared_ptr<GameObject>> hovered;  // elements entered, innermost first

  // Null when made without one or once it is gone.
  std::shared_ptr<EventSystem> eventSystem() const { return eventSystem_.lock(); }
  bool IsPointerMoving() const { return delta.sqrMagnitude() > 0; }
  // "Position: (x, y) delta: (x, y) ..." for logs and scripts.
  std::string ToString() const;

 private:
  std::weak_ptr<EventSystem> eventSystem_;  // the system holds its pointers' data
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace kvl::engine
