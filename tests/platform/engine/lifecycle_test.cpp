/*
 * Fixes the order in which components receive their callbacks, from Awake to OnDestroy. Recorders
 * write a line per callback to the journal, and Take hands over the lines so far and empties it,
 * so a comparison covers what happened since the previous Take. Destroy acts at once outside a
 * frame but waits for the end of the running step inside one, and several tests depend on that
 * difference. The others cover enabling, exceptions, pause, focus and quitting.
 */
#include <gmock/gmock.h>

#include "EngineTestUtil.h"

namespace kvl::engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Lifecycle = EngineTest;

// Awake and OnEnable already run inside AddComponent, while Start waits for the first frame and is
// not repeated in the second.
TEST_F(Lifecycle, FullLifeInOrder) {
  auto go = GameObject::Create("a");
  auto r = AddRecorder(go, "a");
  EXPECT_THAT(Take(), ElementsAre("a.Awake", "a.OnEnable"));

  Frames(2);
  EXPECT_THAT(Take(), ElementsAre("a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate",  //
                                  "a.FixedUpdate", "a.Update", "a.LateUpdate"));

  Object::Destroy(go);  // outside a frame: at once
  EXPECT_THAT(Take(), ElementsAre("a.OnDisable", "a.OnDestroy"));
  // The shared pointer still holds the component's memory, but for the engine it is dead and no
  // longer has an object.
  EXPECT_FALSE(Object::IsAlive(r));
  EXPECT_EQ(r->gameObject(), nullptr);
  Frames(1);
  EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(Lifecycle, SetActiveAndEnableDriveEnableDisable) {
  auto parent = GameObject::Create("p");
  auto child = GameObject::Create("c");
  child->transform().SetParent(parent->transform_ptr());
  auto r = AddRecorder(child, "c");
  Frames(1);
  // Drops the lines of the first life steps, so that only the effects of the switches below are
  // compared.
  Take();

  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  Frames(1);  // no frame callbacks while inactive
  r->set_enabled(false);  // already not active: nothing to deliver
  parent->SetActive(true);  // still disabled
  r->set_enabled(true);
  r->set_enabled(true);  // no change, no call
  Frames(1);
  // The OnDisable comes from the parent going inactive. Activating the parent again delivers
  // nothing, as the component itself is off by then; the OnEnable comes from the first
  // set_enabled(true). Start ran earlier and is not repeated.
  EXPECT_THAT(Take(), ElementsAre("c.OnDisable", "c.OnEnable", "c.FixedUpdate", "c.Update", "c.LateUpdate"));
}

// AddComponent on an inactive object delivers nothing, not even Awake. The whole sequence then
// begins with the first activation.
TEST_F(Lifecycle, InactiveObjectAwakesWhenFirstActivated) {
  auto go = GameObject::Create("a");
  go->SetActive(false);
  auto r = AddRecorder(go, "a");
  Frames(1);
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_FALSE(r->awoken());

  go->SetActive(true);
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"));
}

// OnDisable and OnDestroy are the counterparts of OnEnable and Awake, so a component that never
// had those gets neither.
TEST_F(Lifecycle, NeverAwokenComponentGetsNoDestroyCallbacks) {
  auto go = GameObject::Create("a");
  go->SetActive(false);
  AddRecorder(go, "a");
  Object::Destroy(go);
  EXPECT_THAT(Take(), IsEmpty());
}

// Being disabled before the first frame holds back Start but not Awake, which has already run.
// Start then comes in the first frame that finds the component enabled, after the second OnEnable.
TEST_F(Lifecycle, StartWaitsUntilEnabled) {
  auto go = GameObject::Create("a");
  auto r = AddRecorder(go, "a");
  r->set_enabled(false);
  Frames(1);
  EXPECT_FALSE(r->started());
  r->set_enabled(true);
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable", "a.Start", "a.FixedUpdate",
                                  "a.Update", "a.LateUpdate"));
}

TEST_F(Lifecycle, ComponentsMadeDuringAFrameStartInTheNextFrame) {
  auto host = AddRecorder(GameObject::Create("host"), "host");
  std::shared_ptr<Recorder> made;
  host->onUpdate = [&] {
    // The guard makes the object once; otherwise the second frame would create another and add its
    // lines.
    if (!made) made = AddRecorder(GameObject::Create("new"), "new");
  };
  Frames(1);
  // Awake and OnEnable of the new component run nested inside the host's Update. It gets no
  // LateUpdate in this frame, because it has not started yet.
  EXPECT_THAT(Take(), ElementsAre("host.Awake", "host.OnEnable", "host.Start", "host.FixedUpdate", "host.Update",
                                  "new.Awake", "new.OnEnable", "host.LateUpdate"));
  Frames(1);
  // Start comes before the first FixedUpdate of the frame, so the newcomer then takes part in
  // every step, after the host.
  EXPECT_THAT(Take(), ElementsAre("new.Start", "host.FixedUpdate", "new.FixedUpdate", "host.Update", "new.Update",
                                  "host.LateUpdate", "new.LateUpdate"));
}

TEST_F(Lifecycle, DestroyDuringUpdateTakesEffectAtTheEndOfTheStep) {
  auto a = GameObject::Create("a");
  auto b = GameObject::Create("b");
  auto ra = AddRecorder(a, "a");
  auto rb = AddRecorder(b, "b");
  Frames(1);
  Take();
  ra->onUpdate = [&] {
    // Marking order decides destruction order: b is marked first and therefore goes before a,
    // although a was created first. Neither reaches LateUpdate, because the Update step ends with
    // their removal.
    Object::Destroy(b);
    Object::Destroy(a);  // its own object, from inside its own callback
    EXPECT_TRUE(Object::IsAlive(b));  // still readable until the step ends
    EXPECT_TRUE(b->IsPendingDestroy());
  };
  Frames(1);
  // b gets no Update once marked; both go at the end of the Update step.
  EXPECT_THAT(Take(), ElementsAre("a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.OnDisable", "b.OnDestroy",
                                  "a.OnDisable", "a.OnDestroy"));
  EXPECT_FALSE(Object::IsAlive(a));
  EXPECT_FALSE(Object::IsAlive(rb));
}

TEST_F(Lifecycle, DestroyingAComponentAloneKeepsItsObject) {
  auto go = GameObject::Create("a");
  auto r = AddRecorder(go, "a");
  // Destroying the component leaves the object alive, but the object no longer finds it, and the
  // dead component prints as null.
  Object::Destroy(r);
  EXPECT_THAT(Take(), ElementsAre("a.Awake", "a.OnEnable", "a.OnDisable", "a.OnDestroy"));
  EXPECT_TRUE(Object::IsAlive(go));
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(r->ToString(), "null");
}

TEST_F(Lifecycle, TransformCannotBeDestroyedAlone) {
  auto go = GameObject::Create("a");
  // The request is refused with an error line rather than an exception, and the transform stays,
  // since an object cannot be without one.
  Object::Destroy(go->transform_ptr());
  EXPECT_TRUE(Object::IsAlive(go->transform_ptr()));
  EXPECT_EQ(log.OfType(LogType::Error).size(), 1u);
}

TEST_F(Lifecycle, ExceptionInUpdateBecomesAnExceptionLineAndOthersStillUpdate) {
  auto a = AddRecorder(GameObject::Create("a"), "a");
  auto b = AddRecorder(GameObject::Create("b"), "b");
  // a was created first and so throws before b has its turn, which shows that the loop goes on.
  // The component is not disabled either: it throws again in the second frame and still gets both
  // LateUpdate calls.
  a->onUpdate = [] { throw std::runtime_error("boom in a"); };
  Frames(2);
  auto ex = log.OfType(LogType::Exception);
  ASSERT_EQ(ex.size(), 2u);
  EXPECT_EQ(ex[0].message, "boom in a");
  EXPECT_EQ(ex[0].stack, "at Recorder.Update");
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "b.Update"), 2);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.LateUpdate"), 2);
}

TEST_F(Lifecycle, ExceptionsFromOtherCallbacksAreCaughtToo) {
  struct Case {
    const char* callback;
    std::function<void(Recorder&)> arm;
  };
  const Case cases[] = {
      {"Awake", [](Recorder& r) { r.onAwake = [] { throw std::runtime_error("x"); }; }},
      {"Start", [](Recorder& r) { r.onStart = [] { throw std::runtime_error("x"); }; }},
      {"OnDestroy", [](Recorder& r) { r.onDestroy = [] { throw 42; }; }},
  };
  for (const auto& c : cases) {
    // The log is shared by the cases, so it is emptied to let each one expect exactly one
    // exception.
    log.lines.clear();
    auto go = GameObject::Create(c.callback);
    // Awake runs inside AddComponent on an active object: arm while inactive.
    go->SetActive(false);
    auto r = AddRecorder(go, c.callback);
    c.arm(*r);
    // From here each case passes through Awake, Start and OnDestroy, but only the armed callback
    // throws.
    go->SetActive(true);
    Frames(1);
    Object::Destroy(go);
    auto ex = log.OfType(LogType::Exception);
    ASSERT_EQ(ex.size(), 1u) << c.callback;
    EXPECT_EQ(ex[0].stack, std::string("at Recorder.") + c.callback);
    // A throw from OnDestroy must not stop the destruction itself.
    EXPECT_FALSE(Object::IsAlive(go)) << c.callback;
  }
}

TEST_F(Lifecycle, PauseAndFocusReachActiveComponentsOnChange) {
  auto a = AddRecorder(GameObject::Create("a"), "a");
  auto b = AddRecorder(GameObject::Create("b"), "b");
  // The disabled component must not be told of either change; its own OnDisable line is dropped by
  // the Take below.
  b->set_enabled(false);
  Take();
  Application::SimulatePause(true);
  Application::SimulatePause(true);  // unchanged: no call
  Application::SimulateFocus(false);
  EXPECT_THAT(Take(), ElementsAre("a.Pause(true)", "a.Focus(false)"));
  EXPECT_TRUE(Application::isPaused());
}

TEST_F(Lifecycle, QuitCallsOnApplicationQuitOncePerComponentThenDestroysAll) {
  auto survivor = GameObject::Create("s");
  // This mark protects an object when scenes change, not when the player quits, so it is destroyed
  // with the rest.
  Object::DontDestroyOnLoad(survivor);
  auto rs = AddRecorder(survivor, "s");
  auto r = AddRecorder(GameObject::Create("a"), "a");
  Frames(1);
  Take();
  r->onUpdate = [] { Application::Quit(); };
  Frames(1);  // the frame completes, then the player shuts down
  EXPECT_TRUE(player->isShutDown());
  // The quit request lets the frame finish, LateUpdate included. Then both components hear
  // OnApplicationQuit before the first of them is disabled, so a handler can still use the other
  // objects.
  EXPECT_THAT(Take(), ElementsAre("s.FixedUpdate", "a.FixedUpdate", "s.Update", "a.Update", "s.LateUpdate",
                                  "a.LateUpdate", "s.OnApplicationQuit", "a.OnApplicationQuit", "s.OnDisable",
                                  "s.OnDestroy", "a.OnDisable", "a.OnDestroy"));
  // Neither a further frame nor the player's destructor may shut down a second time.
  Frames(1);
  player.reset();
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_FALSE(Object::IsAlive(rs));
}

TEST_F(Lifecycle, RunStopsAtMaxFramesAndShutsDown) {
  player.reset();
  // Made anew because the frame limit is an option given at construction. Run then ends by itself
  // after three frames and returns 0.
  player = std::make_unique<Player>(PlayerOptions{.virtualClock = true, .maxFrames = 3});
  auto r = AddRecorder(GameObject::Create("a"), "a");
  EXPECT_EQ(player->Run(), 0);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.Update"), 3);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.OnApplicationQuit"), 1);
  EXPECT_FALSE(Object::IsAlive(r));
}

TEST_F(Lifecycle, RunReturnsTheCodeOfTheLastQuitRequest) {
  player.reset();
  // The limit of 10 ends Run even if the quit request had no effect; the single Update checked
  // below shows that the request ended it.
  player = std::make_unique<Player>(PlayerOptions{.virtualClock = true, .maxFrames = 10});
  auto r = AddRecorder(GameObject::Create("a"), "a");
  // The later request wins, so 3 is returned and not 4.
  r->onUpdate = [] { Application::Quit(4); Application::Quit(3); };
  // Shutting down requests quit itself; the code of the scripts' request stays.
  EXPECT_EQ(player->Run(), 3);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.Update"), 1);
  player.reset();
  // The exit code is static state and goes back to 0 with the player.
  EXPECT_EQ(Application::exitCode(), 0);
}

TEST_F(Lifecycle, AddComponentOnDestroyedObjectThrows) {
  auto go = GameObject::Create("a");
  Object::Destroy(go);
  // The handle is not null here; the call is refused because the object it points to is dead.
  EXPECT_THROW(AddRecorder(go, "x"), std::logic_error);
}

TEST_F(Lifecycle, DefaultTypeNameIsTheUnqualifiedClassName) {
  // A type local to a function has that function in its full name, and all of that must be
  // stripped.
  struct Plain : ScriptComponent {};
  auto p = GameObject::Create("obj")->AddComponent<Plain>();
  EXPECT_STREQ(p->TypeName(), "Plain");
  EXPECT_EQ(p->ToString(), "obj (Plain)");
}

}  // namespace
}  // namespace kvl::engine::test
