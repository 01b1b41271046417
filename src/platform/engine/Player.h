#pragma once
// The frame loop.  One Player at a time; constructing or destroying one resets all engine
// state (objects, scenes and their registrations, time, input, application and screen
// settings), so set Application/Screen values and register scenes after construction.
// The log (Debug) is not reset.
//
// A frame, RunFrame():
//   1. time advances (virtual clock: a fixed delta; else the real time since the last
//      frame, clamped to Time::maximumDeltaTime())
//      then the log lines written off the main thread reach the main-thread log hooks
//   2. pending asynchronous scene loads complete
//   3. Start of components waiting for it
//   4. mouse events on colliders (OnMouseDown/OnMouseUp, Physics.h)
//   5. FixedUpdate, once per whole fixed step accumulated in game time
//   6. Update, of started, active and enabled components in creation order; then
//      delayed destroys that fell due
//   7. routines
//   8. animations (Animation.h)
//   9. LateUpdate
//  10. render: particles advance, renderer visibility (Renderer.h), then the render
//      hooks in the order added; the frame then counts as rendered (ScreenCapture.h)
//  11. end-of-frame routines
//  12. end-of-frame input reset
//  13. after a quit request: Shutdown()
// Destroy() calls made during a step take effect at the end of that step.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/Debug.h"

namespace kvl::engine {

struct PlayerOptions {
  // Fixed frame delta (fixedDelta, else 1/targetFrameRate with 60 for uncapped) and no
  // sleeping: for tests and fast runs.
  bool virtualClock = false;
  std::optional<double> fixedDelta = std::nullopt;
  // Run() stops after this many frames.
  std::optional<int> maxFrames = std::nullopt;
};

class Player {
 public:
  // Throws std::logic_error while another Player exists.
  explicit Player(PlayerOptions options = {});
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // The live player, or null.
  static Player* Current();
  // Destroys every object immediately (with OnDisable/OnDestroy) and restores all engine
  // state to its defaults.  Refused (std::logic_error) while a frame runs.
  static void Reset();

  // One frame (above).  Does nothing after Shutdown(); throws std::logic_error when
  // called from inside a frame.
  void RunFrame();
  // Frames until quit or maxFrames, paced at the target frame rate unless on the virtual
  // clock; then Shutdown().  Returns the exit code: that of the last Application::Quit
  // request, 0 without one.
  int Run();
  // Requests quit with code 0, as Application::Quit().
  void Quit();
  // Every awoken, live script component's OnApplicationQuit (once, creation order), then
  // every object is destroyed, survivors included, then changed preferences are saved
  // (PlayerPrefs).  Runs once; later calls do nothing.
  void Shutdown();
  bool isShutDown() const { return shutDown_; }
  bool inFrame() const { return inFrame_; }
  int framesRun() const { return framesRun_; }
  const PlayerOptions& options() const { return options_; }

  // Work for the render step (cameras rendered by hand, batching).  A hook that throws is
  // logged as an Exception and the others still run.
  HookId AddRenderHook(std::function<void()> hook);
  void RemoveRenderHook(HookId id);

 private:
  double NextDelta();
  void RunSteps();
  void RenderStep();

  PlayerOptions options_;
  struct RenderHook;
  std::vector<std::shared_ptr<RenderHook>> renderHooks_;
  HookId nextHook_ = 1;
  double lastFrameStart_ = 0;
  int framesRun_ = 0;
  bool inFrame_ = false;
  bool shutDown_ = false;
};

}  // namespace kvl::engine
