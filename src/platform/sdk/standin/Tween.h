#pragma once
// The tweening library's script-facing shape: tweens with a clock of their own,
// stepped by the manager (there is no engine binding driving properties).
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace kvl::sdk::standin {

enum class Ease { Unset, Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, OutBack, OutBounce };
enum class LoopType { Restart, Yoyo, Incremental };
enum class RotateMode { Fast, FastBeyond360, WorldAxisAdd, LocalAxisAdd };
enum class PathType { Linear, CatmullRom };
enum class PathMode { Ignore, Full3D, TopDown2D, Sidescroller2D };
enum class ScrambleMode { None, All, Uppercase, Lowercase, Numerals, Custom };
enum class AxisConstraint { None = 0, X = 2, Y = 4, Z = 8, W = 16 };
enum class UpdateType { Normal, Late, Fixed, Manual };
enum class TweenType { Tweener, Sequence, Callback };
enum class LogBehaviour { Default, Verbose, ErrorsOnly };
enum class AutoPlay { None, AutoPlaySequences, AutoPlayTweeners, All };

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  explicit Tween(float duration = 0, TweenType type = TweenType::Tweener);
  virtual ~Tween() = default;

  std::string id;
  int loops = 1;  // -1: endless
  Ease ease = Ease::OutQuad;
  TweenType tweenType() const { return type_; }
  float Duration() const { return duration_; }
  float Elapsed() const { return elapsed_; }
  bool IsActive() const { return active_; }
  bool IsPlaying() const { return active_ && playing_; }
  bool IsComplete() const { return complete_; }
  void Play() { playing_ = active_; }
  void Pause() { playing_ = false; }
  void Restart();
  void Goto(float to);
  void Complete();
  void Kill() { active_ = playing_ = false; }
  // Advances a playing tween; completes it after its loops.
  void Step(float deltaTime);

 protected:
  float duration_;

 private:
  TweenType type_;
  float elapsed_ = 0;
  bool active_ = true, playing_ = true, complete_ = false;
};

class Tweener : public Tween {
 public:
  using Tween::Tween;
};

class Sequence : public Tween {
 public:
  Sequence() : Tween(0, TweenType::Sequence) {}
  // Appends a tween after the others: the sequence lasts as long as all of them.
  void Append(const std::shared_ptr<Tween>& t);
  void AppendInterval(float seconds);
  int count() const { return static_cast<int>(items_.size()); }

 private:
  std::vector<std::shared_ptr<Tween>> items_;
};

struct TweenParams {
  Ease ease = Ease::OutQuad;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  float delay = 0;
};

struct TweenPath {
  PathType pathType = PathType::Linear;
  std::vector<engine::Vector3> waypoints;
  int count() const { return static_cast<int>(waypoints.size()); }
};

// A component that carries a tween's settings in a scene.
class TweenAnimation : public engine::Behaviour {
 public:
  const char* TypeName() const override { return "TweenAnimation"; }
  float duration = 1;
  float delay = 0;
  Ease easeType = Ease::OutQuad;
  int loops = 1;
  bool autoPlay = true;
};

// Live tweens of the process: made through Create, stepped by Update.
class TweenManager {
 public:
  static std::shared_ptr<Tweener> Create(float duration);
  static std::shared_ptr<Sequence> CreateSequence();
  static void Update(float deltaTime);
  static int TotalPlayingTweens();
  static int KillAll();
  static void PauseAll();
  static void PlayAll();
};

class TweenDefaults {
 public:
  static Ease defaultEaseType();
  static void set_defaultEaseType(Ease e);
  static bool defaultAutoKill();
  static void set_defaultAutoKill(bool v);
  static float timeScale();
  static void set_timeScale(float v);
};

// The core module: the generic tweener and its plug-in options.
class TweenerCore : public Tweener {
 public:
  using Tweener::Tweener;
  float startValue = 0, endValue = 0;
  // The value at the tween's elapsed time under its ease.
  float Value() const;
};
struct TweenPlugin {
  std::string name;
};
struct NoOptions {};
struct FloatOptions {
  bool snapping = false;
};
struct VectorOptions {
  AxisConstraint axisConstraint = AxisConstraint::None;
  bool snapping = false;
};
struct ColorOptions {
  bool alphaOnly = false;
};
struct StringOptions {
  bool richTextEnabled = false;
  ScrambleMode scrambleMode = ScrambleMode::None;
};
struct PathOptions {
  PathMode mode = PathMode::Full3D;
  bool isClosedPath = false;
};

class EaseFunctions {
 public:
  // The eased fraction of `time` over `duration` (clamped to 0..1 before easing).
  static float Evaluate(Ease ease, float time, float duration);
};

}  // namespace kvl::sdk::standin
