/*
 * Builds the scene that pointer tests need on top of the engine fixture: one canvas with a
 * raycaster, and one event system. A test adds elements, gives some of them a probe, injects mouse
 * state and then runs frames; the probes turn the callbacks that reach them into journal lines.
 * Comparing the journal then shows both who was called and in what order.
 */
#pragma once
// Interface helpers of the engine tests: a canvas, elements on it, and a component that
// records every pointer event it receives.
#include <gmock/gmock.h>

#include <cstdio>
#include <memory>
#include <string>

#include "EngineTestUtil.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/RectTransform.h"

namespace kvl::engine::test {

// Records "<tag>.<Event>"; drags also record their delta.
class PointerProbe : public ScriptComponent,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
 public:
  PointerProbe(Journal* journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}
  void OnPointerEnter(PointerEventData&) override { Note("Enter"); }
  void OnPointerExit(PointerEventData&) override { Note("Exit"); }
  void OnPointerDown(PointerEventData&) override { Note("Down"); }
  void OnPointerUp(PointerEventData&) override { Note("Up"); }
  void OnPointerClick(PointerEventData&) override { Note("Click"); }
  void OnBeginDrag(PointerEventData&) override { Note("BeginDrag"); }
  void OnDrag(PointerEventData& d) override {
    char buf[64];
    // %g drops trailing zeros, so a delta of (10, 0.5) is recorded as Drag(10,0.5).
    std::snprintf(buf, sizeof buf, "Drag(%g,%g)", d.delta.x, d.delta.y);
    Note(buf);
  }
  void OnEndDrag(PointerEventData&) override { Note("EndDrag"); }

 private:
  void Note(const std::string& what) { journal_->push_back(tag_ + "." + what); }
  // Not owned: the journal has to outlive the probe.
  Journal* journal_;
  std::string tag_;
};

// Only takes presses: everything else bubbles past it.
class DownOnlyProbe : public ScriptComponent, public IPointerDownHandler {
 public:
  DownOnlyProbe(Journal* journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}
  void OnPointerDown(PointerEventData&) override { journal_->push_back(tag_ + ".Down"); }

 private:
  Journal* journal_;
  std::string tag_;
};

class UiTest : public EngineTest {
 protected:
  UiTest() {
    canvasObject = GameObject::Create("Canvas");
    canvas = canvasObject->AddComponent<Canvas>();
    raycaster = canvasObject->AddComponent<GraphicRaycaster>();
    // No handle is kept, so the object has to stay alive without one.
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  }

  // An image element with its lower-left corner at (x, y) in its parent's space.
  std::shared_ptr<GameObject> Element(const std::string& name, const std::shared_ptr<GameObject>& parent,
                                      float x, float y, float w, float h) {
    auto go = GameObject::CreateUI(name);
    go->transform().SetParent(parent->transform_ptr(), false);
    // Unchecked cast: it relies on CreateUI giving the object a RectTransform, so the object must
    // not come from plain Create.
    auto& rt = static_cast<RectTransform&>(go->transform());
    // With the pivot in the lower-left corner, the position below places that corner: x 10 and w
    // 100 cover 10 to 110.
    rt.set_pivot({0, 0});
    rt.set_sizeDelta({w, h});
    rt.set_anchoredPosition({x, y});
    go->AddComponent<Image>();
    return go;
  }

  void MoveMouse(float x, float y) { Input::InjectMousePosition({x, y, 0}); }
  // The button stays held over later frames until Release, so a click needs both calls.
  void Press() { Input::InjectMouseButton(0, true); }
  void Release() { Input::InjectMouseButton(0, false); }

  std::shared_ptr<GameObject> canvasObject;
  std::shared_ptr<Canvas> canvas;
  std::shared_ptr<GraphicRaycaster> raycaster;
};

}  // namespace kvl::engine::test
