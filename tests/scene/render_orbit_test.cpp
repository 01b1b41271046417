/*
 * Drives CameraMove with touches and pointer axes, frame by frame, and compares the resulting
 * angles, camera placement, field of view and material vector with values worked out by hand. The
 * fixture builds a target, a camera and an interface panel, and Frame injects the input of one
 * frame before running it. Values that a test writes to the component reach the camera when it is
 * placed again, by a frame or by a direct UpdateCamera call. The two math tests at the end call
 * ClampAngle and isEnlarge without a player.
 */
#include <gmock/gmock.h>

#include <memory>
#include <string>

#include "platform/engine/Canvas.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/Material.h"
#include "platform/engine/RectTransform.h"
#include "render_fixture.h"
#include "scene/CameraMove.h"

namespace kvl::render_test {
namespace {

// Target at (10, 0, 5); an interface element covers the screen square (0, 0)-(100, 100).
class OrbitCamera : public ::testing::Test {
 protected:
  // The virtual clock with a fixed step keeps the results independent of how fast the machine runs
  // the frames.
  OrbitCamera() : player(PlayerOptions{.virtualClock = true, .fixedDelta = 0.02}) {
    auto canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    auto panel = GameObject::CreateUI("Panel");
    panel->transform().SetParent(canvas->transform_ptr(), false);
    auto& rt = static_cast<RectTransform&>(panel->transform());
    // Pivot, size and position together put one corner of the panel on the screen origin. The
    // tests use (50, 50) as a point over it and (500, 500) as one clear of it.
    rt.set_pivot({0, 0});
    rt.set_sizeDelta({100, 100});
    rt.set_anchoredPosition({0, 0});
    panel->AddComponent<Image>();

    target = GameObject::Create("Hero")->transform_ptr();
    target->set_position({10, 0, 5});
    camObject = GameObject::Create("Main Camera");
    camObject->set_tag("MainCamera");
    camera = camObject->AddComponent<Camera>();
    orbit = camObject->AddComponent<CameraMove>();
    orbit->target = target;
    water = std::make_shared<Material>(std::make_shared<Shader>("Test/Sea"));
    orbit->waterMaterial = water;
  }

  // One frame with these touches, the pointer at `pointer` and the pointer axes set.
  void Frame(std::vector<Touch> touches, Vector2 pointer = {500, 500}, Vector2 axes = {}) {
    // Input goes in before RunFrame, so the component reads it within that same frame.
    Input::InjectMousePosition({pointer.x, pointer.y, 0});
    Input::InjectAxis("Mouse X", axes.x);
    Input::InjectAxis("Mouse Y", axes.y);
    Input::InjectTouches(std::move(touches));
    player.RunFrame();
  }
  // The third field of Touch stays empty: in these tests the amount of a drag comes from the
  // injected mouse axes.
  static Touch Finger(int id, TouchPhase phase, Vector2 at = {500, 500}) { return Touch{id, at, {}, phase}; }
  // Measures the real placement, so a new orbit->distance shows here only once the camera has been
  // placed again.
  float DistanceToTarget() const { return Vector3::Distance(camObject->transform().position(), target->position()); }

  // Declared before player, so it is constructed first and destroyed after it.
  LogLines log;
  Player player;
  std::shared_ptr<Transform> target;
  std::shared_ptr<GameObject> camObject;
  std::shared_ptr<Camera> camera;
  std::shared_ptr<CameraMove> orbit;
  std::shared_ptr<Material> water;
};

TEST_F(OrbitCamera, FirstFramePlacesTheCameraAtTheLowestPitch) {
  EXPECT_EQ(orbit->propertyIdByLDO, Shader::PropertyToID("_LightDirOffset"));
  Frame({});
  EXPECT_EQ(orbit->y, 20);
  EXPECT_EQ(orbit->fieldOfView, 40);
  EXPECT_EQ(camera->fieldOfView, 40);
  EXPECT_TRUE(Approximately(camObject->transform().rotation(), Quaternion::Euler(20, 0, 0)));
  // (0, 0, -300) pitched down by 20 degrees: (0, 300 sin 20, -300 cos 20).
  EXPECT_TRUE(Approximately(camObject->transform().position(), {10, 102.60604f, -276.90779f}, 1e-3f));
  // Both offsets checked in this test fit 0.01 per degree around 50: (20 - 50) / 100 = -0.3 here
  // and (85 - 50) / 100 = 0.35 below.
  const Vector4 offset = water->GetVector("_LightDirOffset");
  EXPECT_NEAR(offset.y, -0.3f, 1e-6);
  EXPECT_EQ(offset.x, 0);
  EXPECT_EQ(offset.w, 1);

  // The direct call updates the water without another frame.
  orbit->y = 85;
  orbit->UpdateCamera();
  EXPECT_NEAR(water->GetVector("_LightDirOffset").y, 0.35f, 1e-6);
}

TEST_F(OrbitCamera, OneFingerDragTurnsTheViewUnlessOverTheInterface) {
  const struct {
    Touch touch;
    Vector2 pointer;
    float x, y;  // expected angles after the frame
    bool placed;  // UpdateCamera ran
    const char* what;
  } cases[] = {
      {Finger(0, TouchPhase::Moved), {500, 500}, 10, 47.6f, true, "drag"},
      {Finger(1, TouchPhase::Moved), {500, 500}, 0, 50, true, "another finger"},
      {Finger(0, TouchPhase::Stationary), {500, 500}, 0, 50, true, "not moving"},
      {Finger(0, TouchPhase::Began), {500, 500}, 0, 50, true, "just down"},
      {Finger(0, TouchPhase::Moved), {50, 50}, 0, 50, false, "over the interface"},
  };
  // An untouched frame first places the camera at 300, then the touch frame runs with the distance
  // set to 100. A measured 300 therefore means that the second frame did not place the camera.
  for (const auto& c : cases) {
    orbit->x = 0;
    // Starting at 50 keeps the dragged value, 50 - 2.4 = 47.6, away from the limits 20 and 85, so
    // no clamp can hide the drag.
    orbit->y = 50;
    orbit->distance = 300;
    Frame({});
    orbit->distance = 100;  // reaches the camera only through UpdateCamera
    Frame({c.touch}, c.pointer, {2, 1});
    EXPECT_FLOAT_EQ(orbit->x, c.x) << c.what;
    EXPECT_NEAR(orbit->y, c.y, 1e-4) << c.what;
    EXPECT_NEAR(DistanceToTarget(), c.placed ? 100 : 300, 1e-2) << c.what;
  }
  EXPECT_TRUE(log.errors.empty());
}

TEST_F(OrbitCamera, DraggedPlacementByHand) {
  orbit->y = 50;
  // The height is 300 sin 47.6 = 221.54. The horizontal part, 300 cos 47.6 = 202.29, turned by 10
  // degrees gives -35.13 and -199.22, to which the target's 10 and 5 are added.
  Frame({Finger(0, TouchPhase::Moved)}, {500, 500}, {2, 1});
  // Pitch 47.6, yaw 10 applied to (0, 0, -300), plus the target.
  EXPECT_TRUE(Approximately(camObject->transform().position(), {-25.12741f, 221.53660f, -194.21747f}, 1e-3f));
  EXPECT_TRUE(Approximately(camObject->transform().rotation(), Quaternion::Euler(47.6f, 10, 0)));
}

// A pinch frame steps the field of view by 0.1: down when the fingers are farther apart than the
// stored positions, up otherwise, so an unchanged gap of 100 counts as closing. Movement of the
// second finger alone is enough.
TEST_F(OrbitCamera, PinchChangesTheFieldOfViewWithinItsLimits) {
  const struct {
    Vector2 old1, old2, new1, new2;
    TouchPhase phase1, phase2;
    Vector2 pointer;
    float fieldOfView;
    bool stepped;
    const char* what;
  } cases[] = {
      {{0, 0}, {100, 0}, {0, 0}, {120, 0}, TouchPhase::Moved, TouchPhase::Moved, {500, 500}, 39.9f, true, "spreading"},
      {{0, 0}, {100, 0}, {0, 0}, {0, 100}, TouchPhase::Moved, TouchPhase::Moved, {500, 500}, 40.1f, true, "equal"},
      {{0, 0}, {100, 0}, {10, 0}, {90, 0}, TouchPhase::Moved, TouchPhase::Moved, {500, 500}, 40.1f, true, "closer"},
      {{0, 0}, {100, 0}, {0, 0}, {120, 0}, TouchPhase::Stationary, TouchPhase::Moved, {500, 500}, 39.9f, true, "second moves"},
      {{0, 0}, {100, 0}, {0, 0}, {120, 0}, TouchPhase::Stationary, TouchPhase::Stationary, {500, 500}, 40, false, "still"},
      {{0, 0}, {100, 0}, {0, 0}, {120, 0}, TouchPhase::Moved, TouchPhase::Moved, {50, 50}, 40, false, "over the interface"},
  };
  for (const auto& c : cases) {
    orbit->fieldOfView = 40;
    // Two fingers stay down from case to case, so the lock would carry over and the "still" case
    // would wrongly see it set.
    orbit->mLock = false;
    orbit->oldPosition1 = c.old1;
    orbit->oldPosition2 = c.old2;
    Frame({Finger(0, c.phase1, c.new1), Finger(1, c.phase2, c.new2)}, c.pointer);
    EXPECT_NEAR(orbit->fieldOfView, c.fieldOfView, 1e-4) << c.what;
    EXPECT_EQ(orbit->mLock, c.stepped) << c.what;
    // The stored positions advance only with a step; otherwise the old pair stays as the
    // reference.
    EXPECT_EQ(orbit->oldPosition2, c.stepped ? c.new2 : c.old2) << c.what;
    if (c.stepped) {
      EXPECT_NEAR(camera->fieldOfView, c.fieldOfView, 1e-4) << c.what;
    }
  }

  const struct {
    float from;
    Vector2 new2;
    float to;
  } limits[] = {{20.05f, {120, 0}, 20}, {49.95f, {80, 0}, 50}};
  // A step of 0.1 overshoots from both starts, 20.05 to 19.95 and 49.95 to 50.05, and the result
  // must equal the limit exactly.
  for (const auto& l : limits) {
    orbit->fieldOfView = l.from;
    orbit->oldPosition1 = {0, 0};
    orbit->oldPosition2 = {100, 0};
    Frame({Finger(0, TouchPhase::Moved, {0, 0}), Finger(1, TouchPhase::Moved, l.new2)});
    EXPECT_EQ(orbit->fieldOfView, l.to) << l.from;
  }
}

// The finger left over from a pinch must not turn the view. The lock holds through a frame with
// one touch and is cleared by a frame with none, after which the same drag works again.
TEST_F(OrbitCamera, APinchLocksDraggingUntilEveryFingerIsLifted) {
  Frame({Finger(0, TouchPhase::Moved, {0, 0}), Finger(1, TouchPhase::Moved, {50, 0})});
  EXPECT_TRUE(orbit->mLock);
  Frame({Finger(0, TouchPhase::Moved)}, {500, 500}, {2, 0});
  EXPECT_EQ(orbit->x, 0);
  Frame({});
  EXPECT_FALSE(orbit->mLock);
  Frame({Finger(0, TouchPhase::Moved)}, {500, 500}, {2, 0});
  EXPECT_FLOAT_EQ(orbit->x, 10);
}

// Disabling stops the touch handling, not the placement: the drag is ignored, while the values
// written here, which lie inside the limits, still reach the camera.
TEST_F(OrbitCamera, DisabledTouchStillPlacesTheCameraFromScriptValues) {
  orbit->SetEnable(false);
  orbit->x = 90;
  orbit->y = 30;
  orbit->fieldOfView = 45;
  Frame({Finger(0, TouchPhase::Moved)}, {500, 500}, {5, 5});
  EXPECT_EQ(orbit->x, 90);
  EXPECT_EQ(orbit->y, 30);
  EXPECT_EQ(camera->fieldOfView, 45);
  EXPECT_TRUE(Approximately(camObject->transform().rotation(), Quaternion::Euler(30, 90, 0)));
  orbit->SetEnable(true);
  EXPECT_TRUE(orbit->mEnable);
}

// The touch is still read without a target, but the placement is skipped as a whole, so the camera
// keeps its position and its own field of view of 60.
TEST_F(OrbitCamera, WithoutTargetTouchesTurnButNothingMoves) {
  orbit->target = nullptr;
  orbit->waterMaterial = nullptr;
  camObject->transform().set_position({1, 2, 3});
  Frame({Finger(0, TouchPhase::Moved)}, {500, 500}, {2, 0});
  EXPECT_FLOAT_EQ(orbit->x, 10);
  EXPECT_EQ(orbit->y, 0);  // not clamped either
  EXPECT_EQ(camObject->transform().position(), (Vector3{1, 2, 3}));
  EXPECT_EQ(camera->fieldOfView, 60);

  orbit->target = target;  // a target without a sea material still places the camera
  Frame({});
  EXPECT_NEAR(DistanceToTarget(), 300, 1e-2);
  EXPECT_TRUE(log.errors.empty());
}

// One full turn at most is added or removed, and only beyond 360: -370 becomes -10 and then 20,
// -800 becomes -440, while -360 and 360 stay unwrapped.
TEST(OrbitCameraMath, ClampAngleWrapsOnceThenClamps) {
  const struct {
    float angle, min, max, out;
  } cases[] = {{-370, 20, 85, 20}, {400, 0, 360, 40}, {-800, -1000, 1000, -440}, {30, 20, 85, 30},
               {90, 20, 85, 85},   {-360, -400, 0, -360}, {360, 0, 400, 360}};
  for (const auto& c : cases) EXPECT_EQ(CameraMove::ClampAngle(c.angle, c.min, c.max), c.out) << c.angle;
}

// The distance between the fingers decides, not where they are: the second case keeps a gap of 100
// in another direction, and the third shrinks it to 40.
TEST(OrbitCameraMath, IsEnlargeIsStrictlyFartherApart) {
  CameraMove orbit;
  const struct {
    Vector2 o1, o2, n1, n2;
    bool out;
  } cases[] = {{{0, 0}, {100, 0}, {0, 0}, {120, 0}, true},
               {{0, 0}, {100, 0}, {0, 0}, {0, 100}, false},
               {{0, 0}, {100, 0}, {10, 10}, {50, 10}, false}};
  for (const auto& c : cases) EXPECT_EQ(orbit.isEnlarge(c.o1, c.o2, c.n1, c.n2), c.out);
}

}  // namespace
}  // namespace kvl::render_test
