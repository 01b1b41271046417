#pragma once
// Scene components and assets the headless engine has no system for (audio,
// lights, rigid bodies, tilemaps, animators): each keeps its settings, and does
// nothing more than what its members say.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Texture2D.h"

namespace kvl::engine::standin {

// Sample data in memory; no decoder, no output device.
class AudioClip : public Object {
 public:
  AudioClip(std::string name, int samples, int channels, int frequency);
  const char* TypeName() const override { return "AudioClip"; }
  // Throws std::invalid_argument unless samples >= 0, channels > 0 and frequency > 0.
  static std::shared_ptr<AudioClip> Create(std::string name, int samples, int channels, int frequency);
  int samples() const { return samples_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  float length() const { return static_cast<float>(samples_) / static_cast<float>(frequency_); }

 private:
  int samples_, channels_, frequency_;
};

class AudioMixer : public Object {
 public:
  using Object::Object;
  const char* TypeName() const override { return "AudioMixer"; }
};

class AudioSource : public Behaviour {
 public:
  const char* TypeName() const override { return "AudioSource"; }
  std::shared_ptr<AudioClip> clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool mute = false;
  // Playing means "has a clip and was started"; there is no output to run out.
  void Play() { playing_ = clip != nullptr; }
  void Stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }

 private:
  bool playing_ = false;
};

class AudioListener : public Behaviour {
 public:
  const char* TypeName() const override { return "AudioListener"; }
  static float volume();
  static void set_volume(float v);
  static bool pause();
  static void set_pause(bool p);
};

class Font : public Object {
 public:
  explicit Font(std::string name = "Font") : Object(std::move(name)) {}
  const char* TypeName() const override { return "Font"; }
  int fontSize = 14;
  bool dynamic = true;
};

class Light : public Behaviour {
 public:
  const char* TypeName() const override { return "Light"; }
  Color color = Color::white();
  float intensity = 1;
  float range = 10;
};

class Rigidbody : public Component {
 public:
  const char* TypeName() const override { return "Rigidbody"; }
  float mass = 1;
  bool isKinematic = false;
  bool useGravity = true;
  Vector3 velocity;
};

// Plays named states of an animator controller; without controllers only the
// requested state name and the speed are kept.
class Animator : public Behaviour {
 public:
  const char* TypeName() const override { return "Animator"; }
  float speed = 1;
  bool applyRootMotion = false;
  void Play(std::string stateName) { state_ = std::move(stateName); }
  const std::string& currentState() const { return state_; }

 private:
  std::string state_;
};

class CanvasGroup : public Behaviour {
 public:
  const char* TypeName() const override { return "CanvasGroup"; }
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

class SpriteRenderer : public Renderer {
 public:
  const char* TypeName() const override { return "SpriteRenderer"; }
  std::shared_ptr<Sprite> sprite;
  Color color = Color::white();
  bool flipX = false;
  bool flipY = false;
};

class ParticleSystemRenderer : public Renderer {
 public:
  const char* TypeName() const override { return "ParticleSystemRenderer"; }
  int sortingOrder = 0;
};

class LineRenderer : public Renderer {
 public:
  const char* TypeName() const override { return "LineRenderer"; }
  float startWidth = 1;
  float endWidth = 1;
  int positionCount() const { return static_cast<int>(positions_.size()); }
  void set_positionCount(int count);  // throws std::out_of_range for a negative count
  void SetPosition(int index, Vector3 p);
  Vector3 GetPosition(int index) const;

 private:
  std::vector<Vector3> positions_;
};

class TrailRenderer : public Renderer {
 public:
  const char* TypeName() const override { return "TrailRenderer"; }
  float time = 5;
  bool emitting = true;
  void Clear() {}
};

class Tilemap : public Behaviour {
 public:
  const char* TypeName() const override { return "Tilemap"; }
  Color color = Color::white();
  Vector3 tileAnchor{0.5f, 0.5f, 0};
};

class TilemapRenderer : public Renderer {
 public:
  const char* TypeName() const override { return "TilemapRenderer"; }
  int sortingOrder = 0;
};

// A resource load that finishes at once: the player ships no resources folder.
class ResourceRequest : public AsyncOperation {
 public:
  std::shared_ptr<Object> asset() const { return nullptr; }
};

}  // namespace kvl::engine::standin
