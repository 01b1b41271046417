#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <random>
#include <stdexcept>

#include "platform/engine/standin/Components.h"
#include "platform/engine/standin/Interface.h"
#include "platform/engine/standin/Values.h"

namespace kvl::engine::standin {

// ---------------------------------------------------------------- audio

AudioClip::AudioClip(std::string name, int samples, int channels, int frequency)
    : Object(std::move(name)), samples_(samples), channels_(channels), frequency_(frequency) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int samples, int channels, int frequency) {
  if (samples < 0 || channels <= 0 || frequency <= 0)
    throw std::invalid_argument("AudioClip.Create: samples, channels and frequency must be positive");
  return std::make_shared<AudioClip>(std::move(name), samples, channels, frequency);
}

namespace {
std::atomic<float> listenerVolume{1};
std::atomic<bool> listenerPaused{false};
}  // namespace

float AudioListener::volume() { return listenerVolume.load(); }
void AudioListener::set_volume(float v) { listenerVolume.store(std::clamp(v, 0.0f, 1.0f)); }
bool AudioListener::pause() { return listenerPaused.load(); }
void AudioListener::set_pause(bool p) { listenerPaused.store(p); }

// ---------------------------------------------------------------- renderers

void LineRenderer::set_positionCount(int count) {
  if (count < 0) throw std::out_of_range("LineRenderer.positionCount must not be negative");
  positions_.resize(static_cast<size_t>(count));
}

void LineRenderer::SetPosition(int index, Vector3 p) {
  if (index < 0 || index >= positionCount()) throw std::out_of_range("LineRenderer.SetPosition: index out of range");
  positions_[static_cast<size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) throw std::out_of_range("LineRenderer.GetPosition: index out of range");
  return positions_[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------- values

int AnimationCurve::AddKey(float time, float value) {
  auto at = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  at = keys_.insert(at, Keyframe{time, value});
  return static_cast<int>(at - keys_.begin());
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  const float span = b.time - a.time;
  return span > 0 ? a.value + (b.value - a.value) * (time - a.time) / span : b.value;
}

namespace {
std::atomic<bool> guiEnabled{true};
std::atomic<int> guiDepth{0};

std::mutex randomMutex;
std::mt19937& generator() {
  static std::mt19937 g{std::random_device{}()};
  return g;
}
}  // namespace

bool GUI::enabled() { return guiEnabled.load(); }
void GUI::set_enabled(bool value) { guiEnabled.store(value); }
int GUI::depth() { return guiDepth.load(); }
void GUI::set_depth(int value) { guiDepth.store(value); }

void Random::InitState(int seed) {
  std::lock_guard lock(randomMutex);
  generator().seed(static_cast<std::mt19937::result_type>(seed));
}
int Random::RangeInt(int min, int max) {
  if (max <= min) return min;
  std::lock_guard lock(randomMutex);
  return std::uniform_int_distribution<int>(min, max - 1)(generator());
}
float Random::Range(float min, float max) {
  if (max < min) std::swap(min, max);
  std::lock_guard lock(randomMutex);
  return std::uniform_real_distribution<float>(min, std::nextafter(max, max + 1))(generator());
}
float Random::value() { return Range(0, 1); }

// ---------------------------------------------------------------- interface

void Toggle::set_isOn(bool value) {
  if (value == isOn_) return;
  isOn_ = value;
  onValueChanged.Invoke(value);
}

void Scrollbar::set_value(float v) { value_ = std::clamp(v, 0.0f, 1.0f); }

void ScrollRect::set_normalizedPosition(Vector2 p) {
  const Vector2 clamped{std::clamp(p.x, 0.0f, 1.0f), std::clamp(p.y, 0.0f, 1.0f)};
  if (clamped.x == normalizedPosition_.x && clamped.y == normalizedPosition_.y) return;
  normalizedPosition_ = clamped;
  onValueChanged.Invoke(clamped);
}

void Dropdown::set_value(int v) {
  const int last = std::max(0, static_cast<int>(options.size()) - 1);
  v = std::clamp(v, 0, last);
  if (v == value_) return;
  value_ = v;
  onValueChanged.Invoke(v);
}

void Dropdown::ClearOptions() {
  options.clear();
  value_ = 0;
}

namespace {
// Length in code points of UTF-8 text, and the byte offset of code point n.
size_t Utf8Offset(const std::string& s, size_t n) {
  size_t i = 0;
  for (size_t cp = 0; i < s.size() && cp < n; ++cp) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}
}  // namespace

void InputField::set_text(std::string value) {
  if (characterLimit > 0) value.resize(Utf8Offset(value, static_cast<size_t>(characterLimit)));
  if (value == text_) return;
  text_ = std::move(value);
  onValueChanged.Invoke(text_);
}

namespace {
std::atomic<int> rebuilds{0};

float Preferred(const std::shared_ptr<RectTransform>& rect, bool width) {
  if (!rect) return 0;
  if (auto go = rect->gameObject()) {
    if (auto e = go->GetComponent<LayoutElement>()) {
      const float v = width ? e->preferredWidth : e->preferredHeight;
      if (v >= 0) return v;
    }
  }
  return width ? rect->sizeDelta().x : rect->sizeDelta().y;
}

template <class G>
std::shared_ptr<GameObject> CreateWith(const char* name) {
  auto go = GameObject::CreateUI(name);
  go->AddComponent<G>();
  return go;
}
}  // namespace

void LayoutRebuilder::MarkLayoutForRebuild(const std::shared_ptr<RectTransform>& rect) {
  if (rect) rebuilds.fetch_add(1);
}
int LayoutRebuilder::pendingRebuilds() { return rebuilds.load(); }

float LayoutUtility::GetPreferredWidth(const std::shared_ptr<RectTransform>& rect) { return Preferred(rect, true); }
float LayoutUtility::GetPreferredHeight(const std::shared_ptr<RectTransform>& rect) { return Preferred(rect, false); }

std::shared_ptr<GameObject> DefaultControls::CreateImage() { return CreateWith<Image>("Image"); }
std::shared_ptr<GameObject> DefaultControls::CreateText() { return CreateWith<Text>("Text"); }
std::shared_ptr<GameObject> DefaultControls::CreateRawImage() { return CreateWith<RawImage>("RawImage"); }

bool MaskUtilities::IsDescendantOrSelf(const std::shared_ptr<Transform>& father,
                                       const std::shared_ptr<Transform>& child) {
  return father && child && child->IsChildOf(*father);
}

Rect Clipping::Intersect(Rect a, Rect b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  if (x1 <= x0 || y1 <= y0) return Rect{a.x, a.y, 0, 0};
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace kvl::engine::standin
