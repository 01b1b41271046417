/*
 * Checks the callbacks that scene objects receive from the engine: mouse presses found by a ray
 * from the camera, changes of visibility, timed animation events and the editor's reset. Objects
 * carry a probe that writes "tag.Event" to the journal; a test changes the scene or the input,
 * runs frames, and takes the journal to compare. Frame counts matter, since time advances by 0.02
 * seconds a frame. Errors that callbacks raise are looked for in the log instead.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "EngineTestUtil.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Renderer.h"

namespace kvl::engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

AnimationEvent Event(float time, std::string function, int param) {
  AnimationEvent e;
  e.time = time;
  e.functionName = std::move(function);
  e.intParameter = param;
  return e;
}

// Records the input, visibility, reset and animation callbacks as "<tag>.<Event>".
class EventProbe : public ScriptComponent, public AnimationEventReceiver {
 public:
  EventProbe(Journal* journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}
  void OnMouseDown() override { Note("MouseDown"); }
  void OnMouseUp() override { Note("MouseUp"); }
  void OnBecameVisible() override { Note("Visible"); }
  void OnBecameInvisible() override { Note("Invisible"); }
  void Reset() override { Note("Reset"); }
  // Returning false tells the sender that this receiver did not take the event. If nobody takes
  // it, an error is logged, which a test below relies on.
  bool ReceiveAnimationEvent(const AnimationEvent& e) override {
    if (e.functionName != "Hit") return false;
    Note("Hit(" + std::to_string(e.intParameter) + ")");
    return true;
  }

 private:
  void Note(const std::string& what) { journal_->push_back(tag_ + "." + what); }
  Journal* journal_;
  std::string tag_;
};

// A main camera at z = -10 looking along +Z: the screen centre looks at the origin.
class SceneEventTest : public EngineTest {
 protected:
  SceneEventTest() {
    auto cam = GameObject::Create("Main Camera");
    cam->set_tag("MainCamera");
    cam->transform().set_position({0, 0, -10});
    camera = cam->AddComponent<Camera>();
  }
  // The object's name doubles as the journal tag, so names must differ for the entries to be told
  // apart.
  std::shared_ptr<GameObject> Probed(const std::string& name, Vector3 at) {
    auto go = GameObject::Create(name);
    go->transform().set_position(at);
    go->AddComponent<EventProbe>(&journal, name);
    return go;
  }
  // Press and release each get a frame of their own, so the press is handled before the button
  // goes up again.
  void Click(float x, float y) {
    Input::InjectMousePosition({x, y, 0});
    Input::InjectMouseButton(0, true);
    Frames(1);
    Input::InjectMouseButton(0, false);
    Frames(1);
  }
  static constexpr float kCx = 568, kCy = 320;  // screen centre
  std::shared_ptr<Camera> camera;
};

TEST_F(SceneEventTest, MouseDownAndUpGoToTheNearestColliderHit) {
  auto nearBox = Probed("near", {0, 0, 0});
  auto farBox = Probed("far", {0, 0, 5});
  // Both boxes lie on the ray through the screen centre, 10 and 15 units from the camera, so only
  // the distance decides between them.
  nearBox->AddComponent<BoxCollider>();
  farBox->AddComponent<BoxCollider>();
  Frames(1);
  Click(kCx, kCy);
  EXPECT_THAT(Take(), ElementsAre("near.MouseDown", "near.MouseUp"));
  Click(10, 10);  // misses both
  EXPECT_THAT(Take(), IsEmpty());
  // On this layer the near box no longer stops the ray, and the press reaches the one behind it.
  nearBox->set_layer(Physics::kIgnoreRaycastLayer);
  Click(kCx, kCy);
  EXPECT_THAT(Take(), ElementsAre("far.MouseDown", "far.MouseUp"));
  farBox->GetComponent<BoxCollider>()->set_enabled(false);
  Click(kCx, kCy);
  EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(SceneEventTest, ReleaseGoesToThePressedObjectWherever) {
  auto box = Probed("box", {0, 0, 0});
  box->AddComponent<BoxCollider>()->size = {2, 2, 2};
  Input::InjectMousePosition({kCx, kCy, 0});
  Input::InjectMouseButton(0, true);
  Frames(1);
  // The pointer is off the box when the button goes up, so the release is matched to the object
  // that took the press and not to a new ray.
  Input::InjectMousePosition({5, 5, 0});
  Input::InjectMouseButton(0, false);
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("box.MouseDown", "box.MouseUp"));
  // A disabled component hears nothing; the ray still hits the object.
  box->GetComponent<EventProbe>()->set_enabled(false);
  Click(kCx, kCy);
  EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(SceneEventTest, RotatedAndScaledBoxesAreHitInTheirOwnSpace) {
  auto go = GameObject::Create("box");
  go->transform().set_position({3, 0, 0});
  go->transform().set_localScale({2, 1, 1});
  go->transform().set_eulerAngles({0, 45, 0});
  go->AddComponent<BoxCollider>();
  RaycastHit hit;
  // The ray through the centre meets a face 0.5 from it at 45 degrees, so the hit lies 0.5 / cos
  // 45 = 0.707 before the centre, at about 9.293. Testing the box's world-aligned bounds instead
  // would give about 8.94, so the distance shows that the ray is tested in the box's own space.
  ASSERT_TRUE(Physics::Raycast({{3, 0, -10}, {0, 0, 1}}, hit));
  EXPECT_EQ(hit.collider->gameObject(), go);
  // A 2 x 1 footprint turned by 45 degrees: its near face is 0.5 * sqrt(2) before the centre.
  EXPECT_NEAR(hit.distance, 10 - 0.5f * std::sqrt(2.0f), 1e-3f);
  EXPECT_FALSE(Physics::Raycast({{3, 0, -10}, {0, 0, 1}}, hit, 5));  // beyond maxDistance
  EXPECT_FALSE(Physics::Raycast({{3, 0, -10}, {0, 0, -1}}, hit));    // pointing away
}

TEST_F(SceneEventTest, VisibilityChangesRaiseTheirCallbacks) {
  auto go = Probed("ship", {0, 0, 0});
  auto renderer = go->AddComponent<Renderer>();
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("ship.Visible"));
  EXPECT_TRUE(renderer->isVisible());
  struct Change {
    const char* what;
    std::function<void()> apply;
    bool visible;
  };
  // The changes build on each other and must keep this order, with visibility flipping at every
  // row. The object stays at x = 500 when its bounds grow to a width of 1000, so they then span 0
  // to 1000 and reach the view. The last row takes layer 8 out of the camera's mask and moves the
  // object to that layer in one step.
  const Change changes[] = {
      {"behind the camera", [&] { go->transform().set_position({0, 0, -20}); }, false},
      {"back in front", [&] { go->transform().set_position({0, 0, 0}); }, true},
      {"far off to the side", [&] { go->transform().set_position({500, 0, 0}); }, false},
      {"big enough to reach the view", [&] { renderer->localBounds.size = {1000, 1, 1}; }, true},
      {"renderer disabled", [&] { renderer->set_enabled(false); }, false},
      {"renderer enabled", [&] { renderer->set_enabled(true); }, true},
      {"layer culled", [&] { camera->cullingMask = ~(1 << 8), go->set_layer(8); }, false},
  };
  for (const Change& c : changes) {
    c.apply();
    // A callback raised on every frame instead of on the change would leave two entries here and
    // fail the comparison.
    Frames(2);  // reported once, not again
    EXPECT_EQ(renderer->isVisible(), c.visible) << c.what;
    EXPECT_EQ(Take(), Journal{c.visible ? "ship.Visible" : "ship.Invisible"}) << c.what;
  }
}

TEST_F(SceneEventTest, AnimationEventsFireOnceAsTheirTimeIsPassed) {
  auto go = Probed("gun", {0, 0, 0});
  auto clip = std::make_shared<AnimationClip>("fire");
  clip->length = 0.5f;
  // The events are added out of order, 0.4 first, to show that they fire by time and not by
  // insertion.
  for (int i : {3, 1, 2}) clip->AddEvent(Event(0.2f * static_cast<float>(i - 1), "Hit", i));  // 0, 0.2, 0.4
  auto anim = go->AddComponent<Animation>();
  anim->clip = clip;
  // No call to Play is made: setting the clip is enough for it to start. 0.8 seconds runs past the
  // clip's 0.5, so it has stopped by the end.
  Frames(40);  // 0.8 s at 50 frames a second
  EXPECT_THAT(Take(), ElementsAre("gun.Hit(1)", "gun.Hit(2)", "gun.Hit(3)"));
  EXPECT_FALSE(anim->isPlaying());

  clip->wrapMode = WrapMode::Loop;
  anim->AddClip(clip, "loop");
  ASSERT_TRUE(anim->Play("loop"));
  // 47 frames are 0.94 seconds. The second lap starts at 0.5 and passes its events at 0.5, 0.7 and
  // 0.9, which makes 3 + 3 = 6; the third lap would start at 1.0.
  Frames(47);  // two laps, not yet at the third
  EXPECT_EQ(Take().size(), 6u);
  // Two more frames bring the time only to 0.34, short of the event at 0.4, and the one at 0.2 now
  // lies behind.
  anim->GetState("loop")->time = 0.3f;  // a jump fires nothing skipped
  Frames(2);
  EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(SceneEventTest, AnEventNobodyTakesIsLoggedAsAnError) {
  auto go = Probed("gun", {0, 0, 0});
  auto anim = go->AddComponent<Animation>();
  // The probe on the object does receive this event but declines it, as it knows only "Hit", so
  // having a receiver component is not enough to avoid the error.
  anim->FireEvent(Event(0, "Missing", 4));
  auto errors = log.OfType(LogType::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].message, "AnimationEvent 'Missing' on animated object 'gun' has no receiver");
  EXPECT_THROW(std::make_shared<AnimationClip>()->AddEvent(Event(-1, "Hit", 0)), std::invalid_argument);
  EXPECT_THROW(std::make_shared<AnimationClip>()->AddEvent(Event(0, "", 0)), std::invalid_argument);
}

TEST_F(SceneEventTest, EditorResetRunsAsAnEngineCallback) {
  struct Failing : ScriptComponent {
    void Reset() override { throw std::runtime_error("reset failed"); }
  };
  auto go = Probed("cfg", {0, 0, 0});
  EditorReset(*go->GetComponent<EventProbe>());
  EXPECT_THAT(Take(), ElementsAre("cfg.Reset"));
  // The exception must not leave this call: it is logged with the type and method name as its
  // stack.
  EditorReset(*go->AddComponent<Failing>());
  auto ex = log.OfType(LogType::Exception);
  ASSERT_EQ(ex.size(), 1u);
  EXPECT_EQ(ex[0].stack, "at Failing.Reset");
}

}  // namespace
}  // namespace kvl::engine::test
