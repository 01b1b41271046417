#include "platform/engine/Animation.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

namespace kvl::engine {

namespace {
constexpr int kMaxLapsPerStep = 1000;  // a tiny looping clip under a huge delta must not spin
}

void AnimationClip::AddEvent(AnimationEvent event) {
  if (!(event.time >= 0)) throw std::invalid_argument("an animation event of " + name() + " has a negative time");
  if (event.functionName.empty())
    throw std::invalid_argument("an animation event of " + name() + " has no function name");
  auto at = std::upper_bound(events_.begin(), events_.end(), event.time,
                             [](float t, const AnimationEvent& e) { return t < e.time; });
  events_.insert(at, std::move(event));
}

float AnimationState::normalizedTime() const {
  const float len = length();
  return len > 0 ? time / len : 0;
}

void Animation::AddClip(std::shared_ptr<AnimationClip> clip, std::string name) {
  if (!clip) throw std::invalid_argument("Animation.AddClip needs a clip (state " + name + ")");
  if (AnimationState* s = GetState(name)) {
    *s = AnimationState{s->name, clip, 0, 1, false, clip->wrapMode};
    return;
  }
  const WrapMode wrap = clip->wrapMode;
  states_.push_back(std::make_unique<AnimationState>(AnimationState{std::move(name), std::move(clip), 0, 1, false, wrap}));
}

AnimationState* Animation::GetState(std::string_view name) {
  for (auto& s : states_)
    if (s->name == name) return s.get();
  return nullptr;
}

AnimationState* Animation::DefaultState() {
  if (!clip) return nullptr;
  for (auto& s : states_)
    if (s->clip == clip) return s.get();
  AddClip(clip, clip->name());
  return states_.back().get();
}

bool Animation::Play() {
  AnimationState* s = DefaultState();
  return s && Play(s->name);
}

bool Animation::Play(std::string_view name) {
  AnimationState* target = GetState(name);
  if (!target) return false;
  for (auto& s : states_) s->enabled = false;
  target->time = 0;
  target->enabled = true;
  target->atStart = true;
  ++playGeneration_;
  return true;
}

void Animation::Stop() {
  for (auto& s : states_) {
    s->enabled = false;
    s->time = 0;
  }
  ++playGeneration_;
}

bool Animation::isPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled; });
}

bool Animation::IsPlaying(std::string_view name) const {
  return std::any_of(states_.begin(), states_.end(), [&](const auto& s) { return s->enabled && s->name == name; });
}

void Animation::FireEvent(const AnimationEvent& event) {
  GameObject* go = gameObjectRaw();
  if (!go) return;
  auto keep = go->shared_from_this();
  auto comps = go->components();  // receivers may add or remove components
  bool taken = false;
  for (const auto& c : comps) {
    auto* r = dynamic_cast<AnimationEventReceiver*>(c.get());
    if (!r || c->IsBeingDestroyed()) continue;
    bool handled = false;
    // A receiver that failed had the function: it ran and threw.
    if (!InvokeCallback(*c, "AnimationEvent", [&] { handled = r->ReceiveAnimationEvent(event); })) handled = true;
    taken = taken || handled;
  }
  if (!taken)
    Debug::LogError("AnimationEvent '" + event.functionName + "' on animated object '" + go->name() +
                    "' has no receiver");
}

void Animation::Step(float deltaTime) {
  if (!autoPlayed_) {
    autoPlayed_ = true;
    if (playAutomatically && !isPlaying()) Play();
  }
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i]->enabled) Advance(*states_[i], deltaTime);
}

void Animation::Advance(AnimationState& s, float deltaTime) {
  const std::uint64_t generation = playGeneration_;
  auto stillPlaying = [&] { return generation == playGeneration_ && !IsBeingDestroyed() && s.enabled; };
  const float len = s.length();
  float from = s.time, to = s.time + deltaTime * s.speed;
  bool includeFrom = s.atStart;
  s.atStart = false;
  if (to < from) {  // playing backwards: no events
    s.time = std::max(0.0f, to);
    return;
  }
  if (s.wrapMode == WrapMode::Loop && len > 0) {
    for (int lap = 0; to >= len && lap < kMaxLapsPerStep; ++lap) {
      FireBetween(s, from, len, includeFrom);
      if (!stillPlaying()) return;
      from = 0;
      to -= len;
      includeFrom = true;
    }
    FireBetween(s, from, to, includeFrom);
    if (stillPlaying()) s.time = std::min(to, len);
    return;
  }
  FireBetween(s, from, std::min(to, len), includeFrom);
  if (!stillPlaying()) return;
  if (to >= len) {  // a clip played once stops at its end and rewinds
    s.enabled = false;
    s.time = 0;
  } else {
    s.time = to;
  }
}

void Animation::FireBetween(const AnimationState& s, float from, float to, bool includeFrom) {
  if (!s.clip) return;
  const std::uint64_t generation = playGeneration_;
  const auto events = s.clip->events();  // handlers may add events
  for (const AnimationEvent& e : events) {
    if (e.time > to) break;
    if (e.time < from || (e.time == from && !includeFrom)) continue;
    FireEvent(e);
    if (generation != playGeneration_ || IsBeingDestroyed()) return;
  }
}

}  // namespace kvl::engine
