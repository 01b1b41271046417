/*
 * Drives the engine frame by frame through the one live Player held in gCurrent. Run paces and
 * repeats RunFrame, which advances time and then goes through RunSteps, where each phase is
 * wrapped in Step so that its pending destroys are flushed before the next phase begins. While
 * inFrame_ is set, nested frames and Reset are refused, and Shutdown only records a quit request
 * that RunFrame acts on once the frame is over.
 */
#include "platform/engine/Player.h"

#include "platform/engine/Graphics.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/engine/Application.h"
#include "platform/engine/EngineEvents.h"
#include "platform/engine/Input.h"
#include "platform/engine/Internal.h"
#include "platform/engine/Time.h"

namespace kvl::engine {

// Held by shared_ptr so that the copy of the list taken by RenderStep sees `removed` change while
// it is being walked.
struct Player::RenderHook {
  HookId id;
  std::function<void()> fn;
  bool removed = false;
};

namespace {

Player* gCurrent = nullptr;

// Seconds per frame: a target of 50 gives 0.02, and zero or a negative target falls back to 1/60.
double FramePeriod() {
  int fps = Application::targetFrameRate();
  return 1.0 / (fps > 0 ? fps : 60);
}

// Frame callbacks go to started, active and enabled components not waiting for destruction.
bool WantsFrameCallbacks(ScriptComponent& s) {
  return EngineAccess::started(s) && EngineAccess::enabledDelivered(s) && !s.IsBeingDestroyed() &&
         !s.IsPendingDestroy();
}

template <class F>
void ForEachScript(const char* callback, F&& call) {
  auto scripts = TheWorld().LiveScripts();  // snapshot: callbacks may add or destroy
  for (const auto& s : scripts)
    if (WantsFrameCallbacks(*s)) InvokeCallback(*s, callback, [&] { call(*s); });
}

void StartStep() {
  World& w = TheWorld();
  // The queue is taken over before any Start runs, so whatever a Start adds to pendingStart waits
  // for the next frame.
  auto batch = std::move(w.pendingStart);
  w.pendingStart.clear();
  for (const auto& s : batch) {
    // Cleared even for components skipped below, so that they can be queued again.
    EngineAccess::startQueued(*s) = false;
    if (EngineAccess::started(*s) || s->IsBeingDestroyed() || s->IsPendingDestroy()) continue;
    if (!EngineAccess::enabledDelivered(*s)) continue;  // re-queued when enabled again
    // Set before the call, so the component already counts as started inside its own Start.
    EngineAccess::started(*s) = true;
    InvokeCallback(*s, "Start", [&] { s->Start(); });
  }
}

// Runs twice a frame, before the animations and after rendering. Unlike ForEachScript it filters
// only on IsBeingDestroyed(), so disabled components reach StepRoutines too.
void RoutineStep(bool endOfFrame) {
  World& w = TheWorld();
  ++w.routinePass;
  auto scripts = w.LiveScripts();
  for (const auto& s : scripts)
    if (!s->IsBeingDestroyed()) EngineAccess::StepRoutines(*s, endOfFrame);
}

// One frame step; Destroy() calls made in it take effect when it ends.
template <class F>
void Step(F&& body) {
  body();
  FlushPendingDestroys();
}

}  // namespace

Player::Player(PlayerOptions options) : options_(std::move(options)) {
  // Written as a negation so that NaN is refused as well.
  if (options_.fixedDelta && !(*options_.fixedDelta > 0))
    throw std::invalid_argument("PlayerOptions.fixedDelta must be > 0");
  if (options_.maxFrames && *options_.maxFrames < 0) throw std::invalid_argument("PlayerOptions.maxFrames must be >= 0");
  // Must come before Reset(), or a refused second Player would wipe the state of the running one.
  if (gCurrent) throw std::logic_error("a Player already exists; only one may run at a time");
  Reset();
  gCurrent = this;
  Debug::SetMainThread();
}

Player::~Player() {
  if (!inFrame_) Shutdown();
  // Cleared before Reset(), which throws if gCurrent is inside a frame; an exception leaving a
  // destructor would end the program.
  gCurrent = nullptr;
  Reset();
  Debug::ClearMainThread();
}

Player* Player::Current() { return gCurrent; }

void Player::Reset() {
  if (gCurrent && gCurrent->inFrame_) throw std::logic_error("Player::Reset() called during a frame");
  ResetWorld();
  ResetTime();
  ResetApplication();
  ResetScreen();
  Input::ResetInput();
  ResetEvents();
  LayerMask::ResetLayerNames();
  Graphics::Reset();
  ResetPlayerPrefs();
}

// On the virtual clock the result does not depend on real time. Otherwise it is the time since the
// previous call, the first one being measured from 0.
double Player::NextDelta() {
  if (options_.virtualClock) return options_.fixedDelta ? *options_.fixedDelta : FramePeriod();
  double now = Time::realtimeSinceStartupAsDouble();
  double d = now - lastFrameStart_;
  lastFrameStart_ = now;
  return d;
}

void Player::RunFrame() {
  if (shutDown_) return;
  if (inFrame_) throw std::logic_error("RunFrame() called from inside a frame");
  inFrame_ = true;
  // Restores both flags when a step throws; otherwise every later RunFrame() would be refused as
  // nested.
  struct Guard {
    Player& p;
    ~Guard() {
      TheWorld().inStep = false;
      p.inFrame_ = false;
    }
  } guard{*this};
  BeginFrameTime(NextDelta());
  Debug::DeliverQueuedLines();  // lines written off the main thread since the last frame
  BeginFrameEvents();
  TheWorld().inStep = true;
  RunSteps();
  TheWorld().inStep = false;
  EndFrameInput();
  ++framesRun_;
  // Cleared before Shutdown(), which would otherwise only request a quit again and return.
  inFrame_ = false;
  if (QuitRequested()) Shutdown();
}

void Player::RunSteps() {
  Step(CompleteSceneLoads);
  Step(StartStep);
  Step(SendMouseEvents);
  Step([] { RunFixedSteps([] { ForEachScript("FixedUpdate", [](ScriptComponent& s) { s.FixedUpdate(); }); }); });
  Step([] {
    ForEachScript("Update", [](ScriptComponent& s) { s.Update(); });
    // Shares the step with Update, so one flush covers both before routines run.
    RunDueDelayedDestroys(Time::time());
  });
  Step([] { RoutineStep(false); });
  Step([] { StepAnimations(Time::deltaTime()); });
  Step([] { ForEachScript("LateUpdate", [](ScriptComponent& s) { s.LateUpdate(); }); });
  Step([this] { RenderStep(); });
  Step([] { RoutineStep(true); });
}

void Player::RenderStep() {
  RenderEvents();
  // Hooks may add or remove hooks. One added now first runs next frame; one removed by an earlier
  // hook is skipped through its flag.
  auto hooks = renderHooks_;
  for (const auto& h : hooks) {
    if (h->removed) continue;
    CallbackScope scope("Player", "Render");
    try {
      h->fn();
    } catch (const std::exception& e) {
      detail::ReportCallbackFailure(&e);
    } catch (...) {
      detail::ReportCallbackFailure(nullptr);
    }
  }
  // The ordinary camera draw follows the hand-rendered passes of the hooks.
  try {
    CallbackScope scope("Player", "RenderCameras");
    Graphics::RenderCameras();
  } catch (const std::exception& e) {
    detail::ReportCallbackFailure(&e);
  }
  EndRenderEvents();
}

int Player::Run() {
  using Clock = std::chrono::steady_clock;
  int frames = 0;
  auto next = Clock::now();
  // A maxFrames of 0 runs no frame but still shuts down.
  while (!shutDown_ && (!options_.maxFrames || frames < *options_.maxFrames)) {
    if (!options_.virtualClock) {
      std::this_thread::sleep_until(next);
      // Advances from the previous deadline rather than from now, so small delays even out. The
      // backlog is capped at 100 ms: with 20 ms frames, a 500 ms stall is followed by about five
      // quick frames without sleep, not some 25.
      next = std::max(next + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(FramePeriod())),
                      Clock::now() - std::chrono::milliseconds(100));  // do not race to catch up
    }
    RunFrame();
    ++frames;
  }
  Shutdown();
  return Application::exitCode();
}

void Player::Quit() { Application::Quit(); }

void Player::Shutdown() {
  if (shutDown_) return;
  if (inFrame_) {  // from a callback: finish the frame first
    RequestQuit();
    return;
  }
  // Set before the callbacks, so a Shutdown() call from OnApplicationQuit returns at once.
  shutDown_ = true;
  RequestQuit();
  for (const auto& s : ScriptComponent::Live())
    if (s->awoken() && !s->IsBeingDestroyed()) InvokeCallback(*s, "OnApplicationQuit", [&] { s->OnApplicationQuit(); });
  ResetWorld();
  // Comes last so that preferences changed by the quit callbacks or during the world reset are
  // saved too.
  SavePlayerPrefsIfChanged();
}

HookId Player::AddRenderHook(std::function<void()> hook) {
  if (!hook) throw std::invalid_argument("AddRenderHook needs a function");
  renderHooks_.push_back(std::make_shared<RenderHook>(RenderHook{nextHook_, std::move(hook)}));
  return nextHook_++;
}

// An unknown id changes nothing.
void Player::RemoveRenderHook(HookId id) {
  std::erase_if(renderHooks_, [id](const auto& h) {
    if (h->id != id) return false;
    h->removed = true;
    return true;
  });
}

}  // namespace kvl::engine
