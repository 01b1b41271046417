#pragma once
// The interface event system: each Update it reads the pointer input (Input.h: the mouse
// buttons and position, and the touches), raycasts the canvases and delivers pointer
// events to handler components (PointerEventData.h).  Only EventSystem::current()
// processes input.
//
// Delivery: an event goes to the hit element or, when it has no active and enabled
// handler of that kind, to the nearest ancestor that has one; every such handler of that
// object receives it (each call through InvokeCallback, so a failing handler is logged
// and the others still run).
//   enter/exit   when the innermost element under a pointer changes, exit goes to the old
//                element and each ancestor up to the one shared with the new element,
//                then enter to the new element and its ancestors up to that one.  The
//                left mouse pointer hovers every frame; a touch enters on press and exits
//                after release.
//   down         on press, to the first handler up from the hit element.
//   up           on release, to the first up handler up from the element hit by the press.
//   click        on release, to the first click handler up from the element hit by the
//                press, when the release is still over that handler's element and no drag
//                happened.
//   begin-drag / drag / end-drag   to the first drag handler up from the element hit by
//                the press, once the pointer has moved pixelDragThreshold pixels from the
//                press position (at once when useDragThreshold is off); drag on every
//                later move; end-drag on release.
#include <map>
#include <memory>
#include <vector>

#include "platform/engine/Canvas.h"
#include "platform/engine/Component.h"
#include "platform/engine/PointerEventData.h"

namespace kvl::engine {

class EventSystem : public ScriptComponent {
 public:
  const char* TypeName() const override { return "EventSystem"; }

  int pixelDragThreshold = 10;

  // The first active and enabled EventSystem, in creation order, or null.
  static std::shared_ptr<EventSystem> current();

  // Every active raycaster's hits for eventData.position, front first: higher canvas
  // sortingOrder first, then higher depth.
  static void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results);
  // The pointer is over an interface element as of the last processed frame.
  bool IsPointerOverGameObject(int pointerId = PointerEventData::kMouseLeft) const;
  // The pointer's data, or null before its first event.
  std::shared_ptr<PointerEventData> GetPointerData(int pointerId) const;

  void Update() override;

 private:
  std::shared_ptr<PointerEventData> DataFor(int pointerId);
  void ProcessMouse();
  void ProcessTouches();
  void ProcessPointer(PointerEventData& data, bool pressed, bool released, bool leavesOnRelease);
  void Raycast(PointerEventData& data);
  void ProcessHover(PointerEventData& data, const std::shared_ptr<GameObject>& target);
  void ProcessPress(PointerEventData& data);
  void ProcessRelease(PointerEventData& data);
  void ProcessDrag(PointerEventData& data);

  std::map<int, std::shared_ptr<PointerEventData>> pointers_;
  bool mouseSeen_ = false;
  Vector2 lastMouse_;
};

}  // namespace kvl::engine
