/*
 * Advances tweens by the time it is given and turns elapsed time into eased values. The create
 * functions register each tween in a process-wide list, and Update steps the live ones by the
 * scaled delta until they complete. The list is guarded by a mutex and the defaults are atomics,
 * but a tween's own fields have no lock.
 */
#include "platform/sdk/standin/Tween.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <numbers>

namespace kvl::sdk::standin {

Tween::Tween(float duration, TweenType type) : duration_(std::max(0.0f, duration)), type_(type) {}

void Tween::Restart() {
  elapsed_ = 0;
  complete_ = false;
  // A killed tween stays stopped, since nothing sets active_ back to true.
  playing_ = active_;
}

void Tween::Goto(float to) {
  elapsed_ = std::clamp(to, 0.0f, loops < 0 ? to : duration_ * static_cast<float>(std::max(1, loops)));
}

void Tween::Complete() {
  if (!active_) return;
  // Duration 2 with 3 loops ends at 6; 0 loops count as 1. An endless tween has no end to jump to
  // and keeps its elapsed time.
  if (loops >= 0) elapsed_ = duration_ * static_cast<float>(std::max(1, loops));
  // active_ stays true, so a completed tween remains in the live list and Restart can run it
  // again.
  complete_ = true;
  playing_ = false;
}

void Tween::Step(float deltaTime) {
  if (!IsPlaying() || deltaTime <= 0) return;
  elapsed_ += deltaTime;
  if (loops >= 0 && elapsed_ >= duration_ * static_cast<float>(std::max(1, loops))) Complete();
}

void Sequence::Append(const std::shared_ptr<Tween>& t) {
  if (!t) return;
  t->Pause();  // the sequence plays its items
  items_.push_back(t);
  duration_ += t->Duration();
}

void Sequence::AppendInterval(float seconds) { duration_ += std::max(0.0f, seconds); }

namespace {

struct Live {
  std::mutex mutex;
  std::vector<std::weak_ptr<Tween>> tweens;
};
Live& live() {
  static auto* l = new Live;
  return *l;
}
std::atomic<int> defaultEase{static_cast<int>(Ease::OutQuad)};
std::atomic<bool> autoKill{true};
std::atomic<float> scale{1};

template <class F>
int ForLive(F&& f) {
  // Strong pointers keep the tweens alive through the pass. Running f after the lock is released
  // lets it create tweens, which join the next pass.
  std::vector<std::shared_ptr<Tween>> snapshot;
  {
    std::lock_guard lock(live().mutex);
    auto& v = live().tweens;
    std::erase_if(v, [](const std::weak_ptr<Tween>& w) { return w.expired() || !w.lock()->IsActive(); });
    for (auto& w : v)
      if (auto t = w.lock()) snapshot.push_back(std::move(t));
  }
  for (auto& t : snapshot) f(*t);
  return static_cast<int>(snapshot.size());
}

template <class T>
std::shared_ptr<T> Track(std::shared_ptr<T> t) {
  t->ease = TweenDefaults::defaultEaseType();
  std::lock_guard lock(live().mutex);
  // The list holds only a weak pointer: the caller must keep the returned one or the tween
  // disappears.
  live().tweens.push_back(t);
  return t;
}

}  // namespace

std::shared_ptr<Tweener> TweenManager::Create(float duration) { return Track(std::make_shared<Tweener>(duration)); }
std::shared_ptr<Sequence> TweenManager::CreateSequence() { return Track(std::make_shared<Sequence>()); }
void TweenManager::Update(float deltaTime) {
  // With scale 0 the delta is 0 and Step ignores it, which freezes the tweens without pausing
  // them.
  ForLive([&](Tween& t) { t.Step(deltaTime * scale.load()); });
}
int TweenManager::TotalPlayingTweens() {
  int n = 0;
  ForLive([&](Tween& t) { n += t.IsPlaying() ? 1 : 0; });
  return n;
}
int TweenManager::KillAll() {
  return ForLive([](Tween& t) { t.Kill(); });
}
void TweenManager::PauseAll() {
  ForLive([](Tween& t) { t.Pause(); });
}
void TweenManager::PlayAll() {
  ForLive([](Tween& t) { t.Play(); });
}

Ease TweenDefaults::defaultEaseType() { return static_cast<Ease>(defaultEase.load()); }
void TweenDefaults::set_defaultEaseType(Ease e) { defaultEase.store(static_cast<int>(e)); }
bool TweenDefaults::defaultAutoKill() { return autoKill.load(); }
void TweenDefaults::set_defaultAutoKill(bool v) { autoKill.store(v); }
float TweenDefaults::timeScale() { return scale.load(); }
void TweenDefaults::set_timeScale(float v) { scale.store(std::max(0.0f, v)); }

float TweenerCore::Value() const {
  // fmod restarts the curve on each loop: duration 2 at elapsed 5 evaluates at 1, half way. At the
  // exact end it would give 0, so a complete tween takes endValue below. The 1e-6 floor avoids a
  // zero divisor.
  const float f = EaseFunctions::Evaluate(ease, std::fmod(Elapsed(), std::max(Duration(), 1e-6f)), Duration());
  return startValue + (endValue - startValue) * (IsComplete() ? 1.0f : f);
}

namespace {
// Four parabolas that meet at height 1. For t = 0.5 the second applies: 0.5 - 1.5 / 2.75 is about
// -0.045, which gives 0.0156 + 0.75 = 0.766.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) return t -= 1.5f / d, n * t * t + 0.75f;
  if (t < 2.5f / d) return t -= 2.25f / d, n * t * t + 0.9375f;
  return t -= 2.625f / d, n * t * t + 0.984375f;
}
}  // namespace

float EaseFunctions::Evaluate(Ease ease, float time, float duration) {
  // A zero duration counts as finished and yields the end of the curve.
  const float t = duration > 0 ? std::clamp(time / duration, 0.0f, 1.0f) : 1.0f;
  constexpr float pi = std::numbers::pi_v<float>;
  switch (ease) {
    case Ease::InSine: return 1 - std::cos(t * pi / 2);
    case Ease::OutSine: return std::sin(t * pi / 2);
    case Ease::InOutSine: return -(std::cos(pi * t) - 1) / 2;
    case Ease::InQuad: return t * t;
    case Ease::Unset:
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::OutBack: {
      constexpr float c1 = 1.70158f, c3 = c1 + 1;
      // Overshoots: t = 0.5 gives about 1.088, so callers must accept results above 1.
      return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    }
    case Ease::OutBounce: return OutBounce(t);
    case Ease::Linear: break;
  }
  return t;
}

}  // namespace kvl::sdk::standin
