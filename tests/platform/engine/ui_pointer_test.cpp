/*
 * Drives the mouse and touches over overlapping elements and checks which element hears which
 * event, and in what order. Input is injected first and takes effect when a frame runs; probes on
 * the elements then write "name.Event" entries to a shared journal, which each step takes and
 * compares. The last two tests leave events aside and check the layers beneath: the front-to-back
 * order of raycast hits and the screen rectangle of a scaled, pivoted element.
 */
#include "UiTestUtil.h"

namespace kvl::engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class PointerTest : public UiTest {
 protected:
  // Panel (0,0)-(400,400) holding Child (100,100)-(200,200); both record everything.
  void SetUp() override {
    panel = Element("Panel", canvasObject, 0, 0, 400, 400);
    child = Element("Child", panel, 100, 100, 100, 100);
    panel->AddComponent<PointerProbe>(&journal, "panel");
    child->AddComponent<PointerProbe>(&journal, "child");
    // Running a frame with the pointer here and dropping what was recorded gives each test an
    // empty journal and no entered element.
    MoveMouse(900, 600);  // off every element
    Frames(1);
    Take();
  }
  // Several inputs injected before one call are handled in the same frame, so a press and a
  // release can both show up in one result.
  Journal Step() {
    Frames(1);
    return Take();
  }
  std::shared_ptr<GameObject> panel, child;
};

TEST_F(PointerTest, EnterAndExitFollowTheInnermostElement) {
  struct Move {
    float x, y;
    Journal expected;
  };
  // The moves form one continuous path, so each expectation depends on the position before it and
  // the rows cannot be reordered. Going from the child to the bare panel raises only the child's
  // exit, because the panel, as its parent, stayed entered all along. Leaving both, or entering
  // both, reports the innermost first.
  const Move path[] = {
      {300, 300, {"panel.Enter"}},
      {150, 150, {"child.Enter"}},
      {160, 150, {}},
      {300, 300, {"child.Exit"}},
      {150, 150, {"child.Enter"}},
      {900, 500, {"child.Exit", "panel.Exit"}},
      {150, 150, {"child.Enter", "panel.Enter"}},
  };
  for (const Move& m : path) {
    MoveMouse(m.x, m.y);
    EXPECT_EQ(Step(), m.expected) << "at " << m.x << "," << m.y;
  }
}

TEST_F(PointerTest, PressReleaseAndClickGoToThePressedElement) {
  MoveMouse(150, 150);
  Step();
  Press();
  EXPECT_THAT(Step(), ElementsAre("child.Down"));
  Release();
  EXPECT_THAT(Step(), ElementsAre("child.Up", "child.Click"));
  // Released just off it (too short a move for a drag): up still goes to the pressed
  // element, but no click.
  MoveMouse(199, 150);
  Press();
  Step();
  // The child's right edge is at x = 200, so moving from 199 to 201 leaves it while travelling
  // only 2 pixels, under the drag threshold of 10.
  MoveMouse(201, 150);
  Release();
  EXPECT_THAT(Step(), ElementsAre("child.Exit", "child.Up"));
}

TEST_F(PointerTest, EventsBubbleToTheNearestHandler) {
  auto inner = Element("Inner", child, 10, 10, 20, 20);  // (110,110)-(130,130), only presses
  // Each kind of event looks for its own nearest handler up the parent chain. The inner element
  // handles only the press, so the release and the click pass on to the child, although the press
  // was taken elsewhere.
  inner->AddComponent<DownOnlyProbe>(&journal, "inner");
  MoveMouse(120, 120);
  Press();
  Release();  // press and release within one frame
  EXPECT_THAT(Step(), ElementsAre("child.Enter", "panel.Enter", "inner.Down", "child.Up", "child.Click"));
}

TEST_F(PointerTest, DragBeginsPastTheThresholdAndEndsOnRelease) {
  MoveMouse(150, 150);
  Press();
  Step();
  MoveMouse(155, 150);  // below the 10 pixel threshold
  EXPECT_THAT(Step(), IsEmpty());
  MoveMouse(170, 150);
  // The pointer is now 20 pixels from the press, so the drag begins. The reported delta is the
  // move since the last frame, 170 - 155 = 15, not the distance from the press.
  EXPECT_THAT(Step(), ElementsAre("child.BeginDrag", "child.Drag(15,0)"));
  MoveMouse(170, 180);
  EXPECT_THAT(Step(), ElementsAre("child.Drag(0,30)"));
  Release();
  EXPECT_THAT(Step(), ElementsAre("child.Up", "child.EndDrag"));  // no click after a drag
}

TEST_F(PointerTest, InactiveDisabledAndNonTargetElementsAreSkipped) {
  auto probe = child->GetComponent<PointerProbe>();
  // Disabling the probe leaves the image a raycast target: the child is still what the pointer
  // hits, and the enter finds no enabled handler before the panel.
  probe->set_enabled(false);
  MoveMouse(150, 150);
  EXPECT_THAT(Step(), ElementsAre("panel.Enter"));  // the child is hit; its handler is off
  child->GetComponent<Image>()->raycastTarget = false;
  MoveMouse(151, 150);
  EXPECT_THAT(Step(), IsEmpty());  // the panel is the hit now and already entered
  probe->set_enabled(true);
  // The probe is enabled again, so only the inactive object keeps the child out of the press.
  child->SetActive(false);
  Press();
  EXPECT_THAT(Step(), ElementsAre("panel.Down"));
}

TEST_F(PointerTest, AFailingHandlerIsLoggedAndTheOthersStillRun) {
  struct Thrower : ScriptComponent, IPointerDownHandler {
    void OnPointerDown(PointerEventData&) override { throw std::runtime_error("down failed"); }
  };
  // The throwing component sits between two probes on the same object, so "second.Down" proves
  // that the failure stops neither the later handler nor the frame.
  child->AddComponent<Thrower>();
  child->AddComponent<PointerProbe>(&journal, "second");
  MoveMouse(150, 150);
  Press();
  EXPECT_THAT(Step(), ElementsAre("child.Enter", "second.Enter", "panel.Enter", "child.Down", "second.Down"));
  auto ex = log.OfType(LogType::Exception);
  ASSERT_EQ(ex.size(), 1u);
  EXPECT_EQ(ex[0].message, "down failed");
  EXPECT_NE(ex[0].stack.find("at Thrower.OnPointerDown"), std::string::npos) << ex[0].stack;
}

TEST_F(PointerTest, TouchesEnterOnPressAndExitAfterRelease) {
  // A finger has no hovering position, so its enter events come with the press and its exits after
  // the release. Its pointer data is found by the finger id, 7 here, and is gone once the touch
  // has ended.
  Input::InjectTouches({Touch{7, {150, 150}, {}, TouchPhase::Began}});
  EXPECT_THAT(Step(), ElementsAre("child.Enter", "panel.Enter", "child.Down"));
  auto es = EventSystem::current();
  ASSERT_TRUE(es);
  EXPECT_TRUE(es->IsPointerOverGameObject(7));
  EXPECT_EQ(es->GetPointerData(7)->pointerPress, child);
  Input::InjectTouches({Touch{7, {150, 150}, {}, TouchPhase::Ended}});
  EXPECT_THAT(Step(), ElementsAre("child.Up", "child.Click", "child.Exit", "panel.Exit"));
  EXPECT_FALSE(es->GetPointerData(7));
}

TEST_F(UiTest, RaycastOrderIsFrontToBackAcrossCanvases) {
  auto back = Element("Back", canvasObject, 0, 0, 100, 100);
  auto front = Element("Front", canvasObject, 0, 0, 100, 100);  // later sibling: drawn over Back
  // These three must stay out of the hits for different reasons: an inactive object, a disabled
  // image, and an element that does not lie under the point.
  Element("Hidden", canvasObject, 0, 0, 100, 100)->SetActive(false);
  Element("Off", canvasObject, 0, 0, 100, 100)->GetComponent<Image>()->set_enabled(false);
  Element("Elsewhere", canvasObject, 500, 500, 10, 10);
  auto top = GameObject::Create("Top");
  // The higher sorting order puts this whole canvas in front of the fixture's own, whatever the
  // sibling order inside either.
  top->AddComponent<Canvas>()->sortingOrder = 5;
  top->AddComponent<GraphicRaycaster>();
  auto overlay = Element("Overlay", top, 0, 0, 50, 50);

  PointerEventData at;
  at.position = {10, 10};
  std::vector<RaycastResult> hits;
  EventSystem::RaycastAll(at, hits);
  std::vector<std::string> names;
  for (const auto& h : hits) names.push_back(h.gameObject->name());
  EXPECT_THAT(names, ElementsAre("Overlay", "Front", "Back"));

  hits.clear();
  raycaster->Raycast(at, hits);  // one canvas only
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].gameObject, front);
  EXPECT_GT(hits[0].depth, hits[1].depth);

  raycaster->set_enabled(false);
  hits.clear();
  raycaster->Raycast(at, hits);
  EXPECT_THAT(hits, IsEmpty());
}

TEST_F(UiTest, RectTransformContainsFollowsPivotAndParentScale) {
  canvasObject->transform().set_localScale({2, 2, 1});  // a canvas scaled from its reference size
  auto go = Element("E", canvasObject, 10, 10, 100, 50);
  // The cast is unchecked and holds only for elements with a RectTransform; a plain object has
  // none, as the last check shows.
  auto& rt = static_cast<RectTransform&>(go->transform());
  EXPECT_EQ(rt.screenRect(), (Rect{20, 20, 200, 100}));
  rt.set_pivot({0.5f, 0.5f});
  EXPECT_EQ(rt.rect(), (Rect{-50, -25, 100, 50}));
  // The pivot point stays at local (10, 10), or (20, 20) on screen after the scale of 2. The
  // rectangle now extends half its 200 x 100 size to each side of it: 20 - 100 = -80 and 20 - 50 =
  // -30.
  EXPECT_EQ(rt.screenRect(), (Rect{-80, -30, 200, 100}));
  EXPECT_TRUE(rt.Contains({-80, -30}));
  EXPECT_FALSE(rt.Contains({120, 30}));  // max edges are open
  EXPECT_THROW(rt.set_sizeDelta({-1, 5}), std::invalid_argument);
  EXPECT_EQ(GameObject::Create("plain")->GetComponent<RectTransform>(), nullptr);
}

}  // namespace
}  // namespace kvl::engine::test
