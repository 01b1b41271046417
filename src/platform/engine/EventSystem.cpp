/*
 * Turns mouse and touch input into pointer events for scene objects. Each frame, the one current
 * EventSystem raycasts for each pointer, then updates hover, press, drag and release in that
 * order. Each pointer has a PointerEventData record that carries its state between frames, and the
 * later steps rely on what the press stored there. Handlers are found by casting components to the
 * handler interfaces, and most events go to the hit object or its nearest ancestor that has a
 * matching handler.
 */
#include "platform/engine/EventSystem.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Transform.h"

namespace kvl::engine {

namespace {

using GameObjectPtr = std::shared_ptr<GameObject>;

// Script components are tested first because ReceivesEvents also requires that they have awoken.
// Other behaviours need only be active and enabled, and a component without an enabled switch
// passes once it is known not to be on its way out.
bool Receives(const Component& c) {
  if (c.IsBeingDestroyed() || c.IsPendingDestroy()) return false;
  if (auto* s = dynamic_cast<const ScriptComponent*>(&c)) return s->ReceivesEvents();
  auto* b = dynamic_cast<const Behaviour*>(&c);
  return !b || b->isActiveAndEnabled();
}

template <class H>
bool HasHandler(const GameObject& go) {
  return std::any_of(go.components().begin(), go.components().end(),
                     [](const auto& c) { return dynamic_cast<H*>(c.get()) && Receives(*c); });
}

GameObjectPtr ParentOf(const GameObject& go) {
  Transform* p = go.transform().parentRaw();
  return p ? p->gameObject() : nullptr;
}

// The object itself or its nearest ancestor with a live handler of kind H.
template <class H>
GameObjectPtr HandlerObject(GameObjectPtr from) {
  // The walk ends at the root, where ParentOf gives null, or at the first object that is no longer
  // alive.
  for (GameObjectPtr o = std::move(from); o && Object::IsAlive(o); o = ParentOf(*o))
    if (HasHandler<H>(*o)) return o;
  return nullptr;
}

// Hands the event to every live handler of kind H on `go`.
template <class H>
void Execute(const GameObjectPtr& go, PointerEventData& data, const char* callback,
             void (H::*method)(PointerEventData&)) {
  if (!Object::IsAlive(go)) return;
  auto comps = go->components();  // handlers may add or remove components
  for (const auto& c : comps) {
    H* h = dynamic_cast<H*>(c.get());
    // Receives is asked again right before each call, since an earlier handler may have disabled
    // or destroyed this component. InvokeCallback keeps a throwing handler from stopping the
    // others.
    if (h && Receives(*c)) InvokeCallback(*c, callback, [&] { (h->*method)(data); });
  }
}

// Returns the object that was given the event, or null when neither `from` nor an ancestor handles
// it.
template <class H>
GameObjectPtr ExecuteHierarchy(const GameObjectPtr& from, PointerEventData& data, const char* callback,
                               void (H::*method)(PointerEventData&)) {
  GameObjectPtr target = HandlerObject<H>(from);
  if (target) Execute<H>(target, data, callback, method);
  return target;
}

// Lists the object first and its root last.
std::vector<GameObjectPtr> ChainOf(GameObjectPtr go) {
  std::vector<GameObjectPtr> chain;
  for (; go && Object::IsAlive(go); go = ParentOf(*go)) chain.push_back(go);
  return chain;
}

bool Contains(const std::vector<GameObjectPtr>& list, const GameObjectPtr& go) {
  return std::find(list.begin(), list.end(), go) != list.end();
}

// A hit on a descendant counts, so releasing over a label inside a button is still over the
// button.
bool IsOver(const GameObjectPtr& hit, const GameObjectPtr& element) {
  return Object::IsAlive(hit) && Object::IsAlive(element) && hit->transform().IsChildOf(element->transform());
}

}  // namespace

// The first usable system in creation order wins. Disabling it hands the role to the next one.
std::shared_ptr<EventSystem> EventSystem::current() {
  for (const auto& s : ScriptComponent::Live())
    if (auto es = std::dynamic_pointer_cast<EventSystem>(s); es && es->isActiveAndEnabled() && !es->IsPendingDestroy())
      return es;
  return nullptr;
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
  for (const auto& r : GraphicRaycaster::AllActive()) r->Raycast(eventData, results);
  // Topmost first: the higher sortingOrder wins, and depth only breaks ties, so order 2 with depth
  // 0 comes before order 1 with depth 9. The stable sort keeps full ties in the order the
  // raycasters reported them. Entries the caller already had in results are sorted along with the
  // new ones.
  std::stable_sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
    return a.sortingOrder != b.sortingOrder ? a.sortingOrder > b.sortingOrder : a.depth > b.depth;
  });
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && Object::IsAlive(it->second->pointerCurrentRaycast.gameObject);
}

std::shared_ptr<PointerEventData> EventSystem::GetPointerData(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() ? it->second : nullptr;
}

std::shared_ptr<PointerEventData> EventSystem::DataFor(int pointerId) {
  // operator[] adds an empty slot for an unknown id, which is filled here. Later calls return the
  // same record, so press and drag state lasts from frame to frame.
  auto& slot = pointers_[pointerId];
  if (!slot) {
    slot = std::make_shared<PointerEventData>(std::static_pointer_cast<EventSystem>(shared_from_this()));
    slot->pointerId = pointerId;
  }
  return slot;
}

void EventSystem::Update() {
  // With several systems in the scene only the current one reads input; otherwise each event would
  // be sent more than once.
  if (current().get() != this) return;
  ProcessMouse();
  ProcessTouches();
}

void EventSystem::Raycast(PointerEventData& data) {
  std::vector<RaycastResult> hits;
  RaycastAll(data, hits);
  data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
}

void EventSystem::ProcessMouse() {
  const Vector3 m = Input::mousePosition();
  const Vector2 pos{m.x, m.y};
  // The first reading has no earlier position to compare with, so the delta is zero instead of a
  // jump from the initial lastMouse_.
  const Vector2 delta = mouseSeen_ ? pos - lastMouse_ : Vector2::zero();
  mouseSeen_ = true;
  lastMouse_ = pos;
  RaycastResult hit;
  for (int b = 0; b < 3; ++b) {
    // Buttons 0, 1 and 2 get pointer ids -1, -2 and -3, each with its own press and drag state.
    auto data = DataFor(-1 - b);
    data->button = static_cast<InputButton>(b);
    data->position = pos;
    data->delta = delta;
    // All buttons share one position, so one raycast serves the three of them.
    if (b == 0) {
      Raycast(*data);
      hit = data->pointerCurrentRaycast;
    } else {
      data->pointerCurrentRaycast = hit;
    }
    // Hover belongs to button 0's record alone; doing it for each button would send every enter
    // and exit three times. It runs before the press, so OnPointerEnter comes before
    // OnPointerDown.
    if (b == 0) ProcessHover(*data, hit.gameObject);
    ProcessPointer(*data, Input::GetMouseButtonDown(b), Input::GetMouseButtonUp(b), false);
  }
}

void EventSystem::ProcessTouches() {
  for (int i = 0; i < Input::touchCount(); ++i) {
    const Touch t = Input::GetTouch(i);
    auto data = DataFor(t.fingerId);
    data->button = InputButton::Left;
    data->position = t.position;
    data->delta = t.deltaPosition;
    Raycast(*data);
    const bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    ProcessHover(*data, data->pointerCurrentRaycast.gameObject);
    ProcessPointer(*data, t.phase == TouchPhase::Began, released, true);
    // A lifted finger's record is dropped, so a later touch with the same id starts fresh. The
    // local data pointer keeps the record alive until here.
    if (released) pointers_.erase(t.fingerId);
  }
}

void EventSystem::ProcessPointer(PointerEventData& data, bool pressed, bool released, bool leavesOnRelease) {
  if (pressed) ProcessPress(data);
  // Drag runs before release, so movement in the final frame can still start a drag and thereby
  // cancel the click.
  ProcessDrag(data);
  if (!released) return;
  ProcessRelease(data);
  // A lifted finger is no longer over anything, so everything it hovered gets its exit. The mouse
  // stays where it is and keeps its hover.
  if (leavesOnRelease) ProcessHover(data, nullptr);
}

void EventSystem::ProcessHover(PointerEventData& data, const std::shared_ptr<GameObject>& target) {
  // A target that has died is not skipped: its chain comes out empty, so ancestors that are still
  // alive get their exit.
  if (data.pointerEnter == target && Object::IsAlive(target)) return;
  std::vector<GameObjectPtr> chain = ChainOf(target);
  std::vector<GameObjectPtr> old = std::move(data.hovered);
  // The record is updated before any handler runs, so handlers see the new hover state. Only
  // differences between the chains are sent: moving from A to B within one panel takes {A, Panel}
  // to {B, Panel}, so A gets an exit, B an enter and the panel nothing.
  data.hovered = chain;
  data.pointerEnter = target;
  for (const auto& go : old)
    if (!Contains(chain, go)) Execute<IPointerExitHandler>(go, data, "OnPointerExit", &IPointerExitHandler::OnPointerExit);
  for (const auto& go : chain)
    if (!Contains(old, go)) Execute<IPointerEnterHandler>(go, data, "OnPointerEnter", &IPointerEnterHandler::OnPointerEnter);
}

void EventSystem::ProcessPress(PointerEventData& data) {
  data.pressPosition = data.position;
  data.pointerPressRaycast = data.pointerCurrentRaycast;
  data.rawPointerPress = data.pointerCurrentRaycast.gameObject;
  data.eligibleForClick = true;
  data.dragging = false;
  data.pointerPress = nullptr;
  data.pointerDrag = nullptr;
  // A press over nothing has already cleared the previous targets, so the drag and release steps
  // find none to notify.
  if (!data.rawPointerPress) return;
  data.pointerPress = ExecuteHierarchy<IPointerDownHandler>(data.rawPointerPress, data, "OnPointerDown",
                                                            &IPointerDownHandler::OnPointerDown);
  // Looked up after OnPointerDown, so a drag handler added by that callback is found. Begin and
  // end events go to this same object, which is chosen by IDragHandler alone.
  data.pointerDrag = HandlerObject<IDragHandler>(data.rawPointerPress);
}

void EventSystem::ProcessDrag(PointerEventData& data) {
  if (!data.pointerDrag) return;
  if (!Object::IsAlive(data.pointerDrag)) {
    data.pointerDrag = nullptr;
    return;
  }
  if (!data.dragging) {
    const float t = static_cast<float>(pixelDragThreshold);
    // Squared lengths avoid a square root. With a threshold of 10, a move of (6, 7) gives 85 < 100
    // and waits, while (6, 8) gives 100 and starts the drag.
    if (data.useDragThreshold && (data.position - data.pressPosition).sqrMagnitude() < t * t) return;
    data.dragging = true;
    // Once a drag has begun, the release no longer counts as a click, even if the pointer returns
    // to where it started.
    data.eligibleForClick = false;
    Execute<IBeginDragHandler>(data.pointerDrag, data, "OnBeginDrag", &IBeginDragHandler::OnBeginDrag);
  }
  if (data.IsPointerMoving()) Execute<IDragHandler>(data.pointerDrag, data, "OnDrag", &IDragHandler::OnDrag);
}

void EventSystem::ProcessRelease(PointerEventData& data) {
  const GameObjectPtr raw = data.rawPointerPress;
  if (raw) {
    ExecuteHierarchy<IPointerUpHandler>(raw, data, "OnPointerUp", &IPointerUpHandler::OnPointerUp);
    GameObjectPtr clickTarget = HandlerObject<IPointerClickHandler>(raw);
    // A click needs three things: a click handler at or above the pressed object, no drag since
    // the press, and a release over that handler's object. Sliding off a button before letting go
    // therefore sends OnPointerUp but no click.
    if (clickTarget && data.eligibleForClick && IsOver(data.pointerCurrentRaycast.gameObject, clickTarget)) {
      data.clickCount = 1;
      Execute<IPointerClickHandler>(clickTarget, data, "OnPointerClick", &IPointerClickHandler::OnPointerClick);
    }
  }
  // Sent after OnPointerUp, and only if OnBeginDrag was reached; a press that stayed under the
  // threshold gets no end event.
  if (data.dragging && data.pointerDrag)
    Execute<IEndDragHandler>(data.pointerDrag, data, "OnEndDrag", &IEndDragHandler::OnEndDrag);
  // Clears the press state only. pointerEnter and hovered stay, because the mouse may still be
  // over the same objects.
  data.dragging = false;
  data.eligibleForClick = false;
  data.pointerPress = nullptr;
  data.rawPointerPress = nullptr;
  data.pointerDrag = nullptr;
  data.pointerPressRaycast = {};
}

}  // namespace kvl::engine
