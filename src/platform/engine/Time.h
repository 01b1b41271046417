#pragma once
// Frame time.  Advanced by the player at the start of each frame; everything but
// realtimeSinceStartup() is frozen between frames.  Main thread, except
// realtimeSinceStartup(), which any thread may call.
namespace kvl::engine {

class Time {
 public:
  // Game time in seconds (sum of scaled frame deltas).
  static float time();
  // Scaled seconds of this frame; fixedDeltaTime() while FixedUpdate runs.
  static float deltaTime();
  static float unscaledDeltaTime();
  static float unscaledTime();
  static float fixedDeltaTime();
  // Throws std::invalid_argument unless > 0.
  static void set_fixedDeltaTime(float seconds);
  static float fixedTime();
  // Frame deltas are clamped to this (default 1/3 s) so a stall cannot flood FixedUpdate.
  static float maximumDeltaTime();
  static void set_maximumDeltaTime(float seconds);
  // Frames begun so far; 1 during the first frame.
  static int frameCount();
  // Real wall time since the player (or the last engine reset) started.
  static float realtimeSinceStartup();
  static double realtimeSinceStartupAsDouble();
  static float timeScale();
  // Throws std::invalid_argument for negative or non-finite values.
  static void set_timeScale(float scale);
  static float timeSinceLevelLoad();
  static bool inFixedTimeStep();
};

}  // namespace kvl::engine
