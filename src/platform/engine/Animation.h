#pragma once
// Clip playback reduced to time and events.  Every frame, after the routines and before
// LateUpdate, each playing state of an active and enabled Animation advances by
// deltaTime * speed; an event fires when its time is passed (an event at 0 fires on the
// first step after Play; a looping state fires every lap).  Setting a state's time jumps
// without firing the events skipped.
//
// Firing an event hands it to every component of the animated object that implements
// AnimationEventReceiver, each through InvokeCallback ("AnimationEvent"); an event that no
// component takes is logged as an error.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace kvl::engine {

struct AnimationEvent {
  float time = 0;
  std::string functionName;
  int intParameter = 0;
  float floatParameter = 0;
  std::string stringParameter;
};

// Implemented by components that take animation events by function name.
class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  // True when the receiver has a function of that name (and ran it).
  virtual bool ReceiveAnimationEvent(const AnimationEvent& event) = 0;
};

enum class WrapMode { Once, Loop };

class AnimationClip : public Object {
 public:
  explicit AnimationClip(std::string name = "New Animation") : Object(std::move(name)) {}
  const char* TypeName() const override { return "AnimationClip"; }

  float length = 1;  // seconds
  WrapMode wrapMode = WrapMode::Once;
  // Kept in time order.  Throws std::invalid_argument for a negative time or an empty
  // function name.
  void AddEvent(AnimationEvent event);
  const std::vector<AnimationEvent>& events() const { return events_; }

 private:
  std::vector<AnimationEvent> events_;
};

struct AnimationState {
  std::string name;
  std::shared_ptr<AnimationClip> clip;
  float time = 0;
  float speed = 1;
  bool enabled = false;  // playing
  WrapMode wrapMode = WrapMode::Once;
  bool atStart = false;  // events at the current time fire on the next step (set by Play)
  float length() const { return clip ? clip->length : 0; }
  float normalizedTime() const;
  void set_normalizedTime(float t) { time = t * length(); }
};

class Animation : public Behaviour {
 public:
  const char* TypeName() const override { return "Animation"; }

  // The default clip; played by Play() and, when playAutomatically, when first stepped.
  std::shared_ptr<AnimationClip> clip;
  bool playAutomatically = true;

  // Adds or replaces the state `name`.  Throws std::invalid_argument for a null clip.
  void AddClip(std::shared_ptr<AnimationClip> clip, std::string name);
  // Null when absent.  The pointer stays valid until the state is replaced.
  AnimationState* GetState(std::string_view name);
  // Rewinds and plays the default clip (false when there is none).
  bool Play();
  // Rewinds and plays a state, stopping the others (false when absent).
  bool Play(std::string_view name);
  void Stop();
  bool isPlaying() const;
  bool IsPlaying(std::string_view name) const;

  // Hands `event` to the object's receivers now (see above).
  void FireEvent(const AnimationEvent& event);
  // Advances the playing states by deltaTime (the frame step does this).
  void Step(float deltaTime);

 private:
  AnimationState* DefaultState();
  void Advance(AnimationState& state, float deltaTime);
  void FireBetween(const AnimationState& state, float from, float to, bool includeFrom);

  std::vector<std::unique_ptr<AnimationState>> states_;
  std::uint64_t playGeneration_ = 0;  // bumped by Play and Stop: an event handler changed the playback
  bool autoPlayed_ = false;
};

}  // namespace kvl::engine
