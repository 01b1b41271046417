/*
 * Keeps frame time as doubles in one static state and hands most of it out as floats.
 * BeginFrameTime advances the clocks and adds the scaled delta to an accumulator; TakeFixedStep
 * then takes one fixed step from it per call until it returns false. While SetInFixedStep(true)
 * holds, time() and deltaTime() report the fixed clock. Real time is separate and depends only on
 * an atomic start tick.
 */
#include "platform/engine/Time.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/engine/Internal.h"

namespace kvl::engine {

namespace {

using Clock = std::chrono::steady_clock;

struct TimeState {
  double time = 0, delta = 0, unscaledDelta = 0, unscaledTime = 0;
  // The accumulator holds scaled seconds not yet used up by fixed steps.
  double fixedDelta = 0.02, fixedTime = 0, accumulator = 0;
  double maxDelta = 1.0 / 3.0;
  double timeScale = 1;
  double levelLoadTime = 0;
  int frameCount = 0;
  bool inFixed = false;
};

TimeState& T() {
  static TimeState t;
  return t;
}

// Start of the real clock, readable from any thread.
std::atomic<Clock::rep>& StartTicks() {
  // Atomic because ResetTime may store a new start while another thread reads the real clock.
  static std::atomic<Clock::rep> start{Clock::now().time_since_epoch().count()};
  return start;
}

void RequirePositive(float seconds, const char* what) {
  // The negated comparison also rejects NaN, for which every ordering test is false.
  if (!(seconds > 0) || !std::isfinite(seconds))
    throw std::invalid_argument(std::string(what) + " must be a positive number of seconds, not " + std::to_string(seconds));
}

}  // namespace

void ResetTime() {
  T() = TimeState{};
  StartTicks() = Clock::now().time_since_epoch().count();
}

void BeginFrameTime(double unscaledDelta) {
  TimeState& t = T();
  // With the default limit a 2 s stall counts as 1/3 s, in unscaled time as well, and a negative
  // delta counts as 0.
  double d = std::clamp(unscaledDelta, 0.0, t.maxDelta);
  t.unscaledDelta = d;
  t.delta = d * t.timeScale;
  t.time += t.delta;
  t.unscaledTime += d;
  // Scaled time goes in, so a time scale of 0 adds no fixed steps although frames still count.
  t.accumulator += t.delta;
  ++t.frameCount;
}

bool TakeFixedStep() {
  TimeState& t = T();
  // A little slack so that a frame delta equal to the fixed delta gives exactly one step.
  if (t.accumulator + 1e-9 < t.fixedDelta) return false;
  // The remainder carries over: 0.05 s at a step of 0.02 gives two steps and leaves 0.01 for the
  // next frame. The slack can admit a step slightly early, so max stops the remainder going below
  // zero.
  t.accumulator = std::max(0.0, t.accumulator - t.fixedDelta);
  t.fixedTime += t.fixedDelta;
  return true;
}

void SetInFixedStep(bool value) { T().inFixed = value; }
// Records scaled frame time even during a fixed step; timeSinceLevelLoad subtracts it from the
// same clock.
void NoteLevelLoad() { T().levelLoadTime = T().time; }

float Time::time() { return static_cast<float>(T().inFixed ? T().fixedTime : T().time); }
float Time::deltaTime() { return static_cast<float>(T().inFixed ? T().fixedDelta : T().delta); }
float Time::unscaledDeltaTime() { return static_cast<float>(T().unscaledDelta); }
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::fixedDeltaTime() { return static_cast<float>(T().fixedDelta); }

void Time::set_fixedDeltaTime(float seconds) {
  RequirePositive(seconds, "fixedDeltaTime");
  T().fixedDelta = seconds;
}

float Time::fixedTime() { return static_cast<float>(T().fixedTime); }
float Time::maximumDeltaTime() { return static_cast<float>(T().maxDelta); }

void Time::set_maximumDeltaTime(float seconds) {
  RequirePositive(seconds, "maximumDeltaTime");
  T().maxDelta = seconds;
}

int Time::frameCount() { return T().frameCount; }

double Time::realtimeSinceStartupAsDouble() {
  Clock::duration since(Clock::now().time_since_epoch().count() - StartTicks().load());
  return std::chrono::duration<double>(since).count();
}

float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
float Time::timeScale() { return static_cast<float>(T().timeScale); }

void Time::set_timeScale(float scale) {
  // Zero is accepted and stops scaled time; NaN fails the first test.
  if (!(scale >= 0) || !std::isfinite(scale))
    throw std::invalid_argument("timeScale must be a finite number >= 0, not " + std::to_string(scale));
  T().timeScale = scale;
}

float Time::timeSinceLevelLoad() { return static_cast<float>(T().time - T().levelLoadTime); }
bool Time::inFixedTimeStep() { return T().inFixed; }

}  // namespace kvl::engine
