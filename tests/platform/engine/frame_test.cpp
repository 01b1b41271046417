/*
 * Checks what one player frame does and in which order: clock, fixed steps, input, updates,
 * routines, rendering and delayed destruction. Most tests run on a virtual clock, call Frames(n)
 * and then read the journal, the captured log or the static Time, Input and Screen values. Tests
 * that need other options destroy the fixture's player before making their own. The last test
 * leaves the fixture aside and runs a player on the real clock.
 */
#include <gmock/gmock.h>

#include "EngineTestUtil.h"

namespace kvl::engine::test {
namespace {

using ::testing::ElementsAre;

using Frame = EngineTest;

// The clock moves before Update runs: the first Update already sees frame 1 and a delta of 0.02,
// and the third sees 0.06.
TEST_F(Frame, VirtualClockAdvancesTimeByTheFixedDelta) {
  EXPECT_EQ(Time::frameCount(), 0);
  EXPECT_FLOAT_EQ(Time::time(), 0);
  std::vector<float> times, deltas;
  std::vector<int> counts;
  auto r = AddRecorder(GameObject::Create("a"), "a");
  r->onUpdate = [&] {
    times.push_back(Time::time());
    deltas.push_back(Time::deltaTime());
    counts.push_back(Time::frameCount());
  };
  Frames(3);
  EXPECT_THAT(counts, ElementsAre(1, 2, 3));
  EXPECT_THAT(deltas, ElementsAre(0.02f, 0.02f, 0.02f));
  ASSERT_EQ(times.size(), 3u);
  EXPECT_NEAR(times[2], 0.06f, 1e-6);

  // Scaling affects game time but not the unscaled delta: 0.06 + 0.02 * 0.5 = 0.07.
  Time::set_timeScale(0.5f);
  Frames(1);
  EXPECT_NEAR(Time::deltaTime(), 0.01f, 1e-7);
  EXPECT_NEAR(Time::unscaledDeltaTime(), 0.02f, 1e-7);
  EXPECT_NEAR(Time::time(), 0.07f, 1e-6);
}

// The number of fixed steps depends on the game time gathered, not on the frame count. Four frames
// of 0.05 make 0.2 s, which is 10 steps of 0.02. One such frame holds two and a half steps, so the
// remainder has to carry over to the next frame.
TEST_F(Frame, FixedUpdateFollowsAccumulatedGameTime) {
  struct Case {
    double frameDelta;
    float fixedDelta;
    int frames;
    int wantFixed;
  };
  const Case cases[] = {{0.02, 0.02f, 10, 10}, {0.01, 0.02f, 10, 5}, {0.05, 0.02f, 4, 10}};
  for (const auto& c : cases) {
    // The old player must go first: make_unique would build the new one while the old still
    // exists, and a second player throws.
    player.reset();
    player = std::make_unique<Player>(PlayerOptions{.virtualClock = true, .fixedDelta = c.frameDelta});
    Time::set_fixedDeltaTime(c.fixedDelta);
    // Without this the fixed steps of the previous case would be counted again.
    journal.clear();
    AddRecorder(GameObject::Create("a"), "a");
    Frames(c.frames);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.FixedUpdate"), c.wantFixed) << c.frameDelta;
  }
}

// With no fixed delta in the options the virtual step is 1/60 s while no target rate is set, and
// one over the target rate after that.
TEST_F(Frame, DefaultVirtualDeltaFollowsTheTargetFrameRate) {
  player.reset();
  player = std::make_unique<Player>(PlayerOptions{.virtualClock = true});
  Frames(1);
  EXPECT_NEAR(Time::deltaTime(), 1.0f / 60, 1e-6);
  Application::set_targetFrameRate(30);
  Frames(1);
  EXPECT_NEAR(Time::deltaTime(), 1.0f / 30, 1e-6);
}

TEST_F(Frame, RoutinesStepOncePerFrameAfterUpdateAndEndOfFrameAfterRender) {
  auto r = AddRecorder(GameObject::Create("a"), "a");
  int steps = 0;
  // A routine is called again next frame as long as it returns true. This one returns false on its
  // third call, so four frames give three steps.
  r->StartRoutine([&] {
    journal.push_back("routine");
    return ++steps < 3;
  });
  r->StartEndOfFrameRoutine([&] {
    journal.push_back("endOfFrame");
    return true;
  });
  player->AddRenderHook([&] { journal.push_back("render"); });
  // Drops the Awake and OnEnable lines, so that the journal begins with the first frame.
  Take();
  Frames(4);
  Journal j = Take();
  EXPECT_EQ(std::count(j.begin(), j.end(), "routine"), 3);
  // The first seven lines are exactly the first frame; later frames have no Start and would shift
  // the pattern.
  EXPECT_THAT(Journal(j.begin(), j.begin() + 7), ElementsAre("a.Start", "a.FixedUpdate", "a.Update", "routine",
                                                             "a.LateUpdate", "render", "endOfFrame"));
}

TEST_F(Frame, RoutinesPauseWhileDisabledStopOnRequestAndOnDestroy) {
  auto go = GameObject::Create("a");
  auto r = AddRecorder(go, "a");
  int a = 0, b = 0;
  // The comma expression counts the step and then returns true, which keeps the routine alive.
  RoutineHandle ha = r->StartRoutine([&] { return ++a, true; });
  RoutineHandle hb = r->StartRoutine([&] { return ++b, true; });
  Frames(1);
  r->set_enabled(false);
  Frames(2);
  EXPECT_EQ(a, 1);
  r->set_enabled(true);
  Frames(1);
  // A disabled component's routines are paused, not dropped: a stepped in the first frame, missed
  // two, and goes on from there.
  EXPECT_EQ(a, 2);
  r->StopRoutine(ha);
  EXPECT_FALSE(r->IsRoutineRunning(ha));
  Frames(1);
  EXPECT_EQ(a, 2);
  // b was never stopped by hand, so it stepped in frames 1, 4 and 5 of the five run so far.
  EXPECT_EQ(b, 3);
  Object::Destroy(go);
  // The handle can still be queried after its component is destroyed, but starting a new routine
  // there throws.
  EXPECT_FALSE(r->IsRoutineRunning(hb));
  EXPECT_THROW(r->StartRoutine([] { return true; }), std::logic_error);
}

TEST_F(Frame, RoutineStartedByARoutineWaitsForTheNextFrame) {
  auto r = AddRecorder(GameObject::Create("a"), "a");
  int inner = 0;
  r->StartRoutine([&] {
    // Started in the middle of the routine pass, the inner routine must not be picked up by that
    // same pass. It returns false, so it runs once, in the second frame.
    r->StartRoutine([&] { return ++inner, false; });
    return false;
  });
  Frames(1);
  EXPECT_EQ(inner, 0);
  Frames(1);
  EXPECT_EQ(inner, 1);
}

TEST_F(Frame, ThrowingRoutineIsLoggedAndStopped) {
  auto r = AddRecorder(GameObject::Create("a"), "a");
  int calls = 0;
  // The return type is written out because a body that only throws would be deduced as void.
  RoutineHandle h = r->StartRoutine([&]() -> bool {
    ++calls;
    throw std::runtime_error("routine failed");
  });
  Frames(3);
  // One call and one log line over three frames: the throw ended the routine instead of being
  // repeated.
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(r->IsRoutineRunning(h));
  auto ex = log.OfType(LogType::Exception);
  ASSERT_EQ(ex.size(), 1u);
  EXPECT_EQ(ex[0].message, "routine failed");
  EXPECT_EQ(ex[0].stack, "at Recorder.Routine");
}

TEST_F(Frame, DelayedDestroyFallsDueInGameTime) {
  auto go = GameObject::Create("a");
  // The delay lies between two frame times, 0.04 and 0.06, so rounding of the clock cannot change
  // the outcome.
  Object::Destroy(go, 0.05f);
  Frames(2);  // t = 0.04
  EXPECT_TRUE(Object::IsAlive(go));
  Frames(1);  // t = 0.06
  EXPECT_FALSE(Object::IsAlive(go));
}

TEST_F(Frame, InputEdgesLastOneFrame) {
  std::vector<std::string> seen;
  auto r = AddRecorder(GameObject::Create("a"), "a");
  r->onUpdate = [&] {
    // Each entry reads down, held, up as three digits, then the horizontal mouse movement and the
    // touch count.
    seen.push_back(std::to_string(Input::GetMouseButtonDown(0)) + std::to_string(Input::GetMouseButton(0)) +
                   std::to_string(Input::GetMouseButtonUp(0)) + " " + std::to_string(Input::GetAxis("Mouse X")) +
                   " " + std::to_string(Input::touchCount()));
  };
  Input::InjectMousePosition({10, 0, 0});
  Input::InjectMouseButton(0, true);
  // Touch 2 has ended, so it is reported for one frame and then dropped, which takes the count
  // from 2 to 1. Touch 1 stays and turns from Began to Stationary without a new injection.
  Input::InjectTouches({Touch{1, {5, 5}, {1, 0}, TouchPhase::Began}, Touch{2, {0, 0}, {}, TouchPhase::Ended}});
  Frames(2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  Input::InjectMouseButton(0, false);
  Frames(1);
  EXPECT_THAT(seen, ElementsAre("110 10.000000 2", "010 0.000000 1", "001 0.000000 1"));
  EXPECT_THROW(Input::GetAxis("Jump"), std::invalid_argument);
  EXPECT_THROW(Input::GetTouch(5), std::out_of_range);
  // An unknown button simply reads as not pressed, while an unknown axis or touch index throws.
  EXPECT_FALSE(Input::GetMouseButton(7));
}

TEST_F(Frame, RenderHooksCanBeRemovedAndMayThrow) {
  int a = 0;
  HookId ha = player->AddRenderHook([&] { ++a; });
  player->AddRenderHook([] { throw std::runtime_error("render failed"); });
  Frames(1);
  player->RemoveRenderHook(ha);
  Frames(1);
  EXPECT_EQ(a, 1);
  // The throwing hook stays registered, so both frames log it.
  EXPECT_EQ(log.OfType(LogType::Exception).size(), 2u);
}

TEST_F(Frame, RunFrameIsNotReentrantAndOnlyOnePlayerExists) {
  auto r = AddRecorder(GameObject::Create("a"), "a");
  // The nested call throws inside a callback. The player catches that like any script exception,
  // which is why the test looks for it in the log.
  r->onUpdate = [&] { player->RunFrame(); };
  Frames(1);
  auto ex = log.OfType(LogType::Exception);
  ASSERT_EQ(ex.size(), 1u);
  EXPECT_THAT(ex[0].message, ::testing::HasSubstr("inside a frame"));
  EXPECT_THROW(Player{}, std::logic_error);
  // The refused second player must not have replaced the current one.
  EXPECT_EQ(Player::Current(), player.get());
}

// Changes static settings, the scene list and the objects, then replaces the player and expects
// the defaults back. The handle go still points to the old object, which must count as dead.
TEST_F(Frame, ResetRestoresDefaults) {
  Application::set_platform(RuntimePlatform::Android);
  Application::set_dataPath("/x");
  Screen::SetResolution(100, 50);
  Screen::set_sleepTimeout(SleepTimeout::NeverSleep);
  Time::set_timeScale(2);
  SceneManager::RegisterScene(0, "s", [] {});
  auto go = GameObject::Create("old");
  Frames(2);
  player.reset();
  player = std::make_unique<Player>(PlayerOptions{.virtualClock = true});
  EXPECT_EQ(Application::platform(), RuntimePlatform::WindowsPlayer);
  EXPECT_FALSE(Application::isEditor());
  EXPECT_NE(Application::dataPath(), "/x");
  EXPECT_EQ(Application::streamingAssetsPath(), Application::dataPath() + "/StreamingAssets");
  EXPECT_EQ(Application::identifier(), "com.brenk.korvalund");
  EXPECT_EQ(Application::targetFrameRate(), -1);
  EXPECT_EQ(Screen::width(), 1136);
  EXPECT_EQ(Screen::height(), 640);
  EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::SystemSetting);
  EXPECT_EQ(Time::frameCount(), 0);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(SceneManager::HasScene(0));
  EXPECT_FALSE(Object::IsAlive(go));
  EXPECT_EQ(GameObject::Find("old"), nullptr);
  EXPECT_FALSE(Application::isQuitting());
}

TEST_F(Frame, BadSettingsAreRefused) {
  EXPECT_THROW(Time::set_timeScale(-1), std::invalid_argument);
  EXPECT_THROW(Time::set_fixedDeltaTime(0), std::invalid_argument);
  EXPECT_THROW(Screen::SetResolution(0, 10), std::invalid_argument);
  EXPECT_THROW(GameObject::Create("x")->set_layer(32), std::out_of_range);
  // The fixture's player already exists, so the exact exception type matters: the options are
  // refused before the rule of one player, which would throw a plain logic_error.
  EXPECT_THROW((Player(PlayerOptions{.fixedDelta = -1})), std::invalid_argument);
}

}  // namespace
}  // namespace kvl::engine::test

namespace kvl::engine::test {
namespace {

TEST(RealClock, RunsPacedFramesAndMeasuresRealTime) {
  LogCapture log;
  Player player(PlayerOptions{.maxFrames = 2});
  // 200 frames per second keeps the pacing wait near 5 ms a frame.
  Application::set_targetFrameRate(200);
  std::vector<float> deltas;
  struct Probe : ScriptComponent {
    std::vector<float>* out = nullptr;
    void Update() override { out->push_back(Time::unscaledDeltaTime()); }
  };
  // The pointer must be set before the first frame, since Update uses it unchecked.
  GameObject::Create("probe")->AddComponent<Probe>()->out = &deltas;
  EXPECT_EQ(player.Run(), 0);
  ASSERT_EQ(deltas.size(), 2u);
  // Only the second delta has to be positive; no demand is made on the first.
  EXPECT_GT(deltas[1], 0);
  EXPECT_GT(Time::realtimeSinceStartup(), 0);
  EXPECT_TRUE(player.isShutDown());
}

}  // namespace
}  // namespace kvl::engine::test
