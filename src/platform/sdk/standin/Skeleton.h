/*
 * Holds in-memory models of two separate skeletal-animation runtimes. In the first, a component
 * owns a skeleton and an AnimationState that maps track numbers to animations. In the second,
 * Factory stores ArmatureData by name and builds an Armature, whose AnimationPlayer finds
 * animations in that shared, read-only data. Nothing here advances time: the classes keep the last
 * request and report it.
 */
#pragma once
// The two skeletal-animation runtimes as scripts see them: data, skeletons and
// animation state that record what was asked (no mesh is deformed headless).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/Object.h"

namespace kvl::sdk::standin {

// ---------------------------------------------------------------- first runtime

class Skeleton {
 public:
  float x = 0, y = 0;
  float scaleX = 1, scaleY = 1;
  std::string skinName = "default";
  void SetToSetupPose() { x = y = 0; }
};

// One animation per track.
class AnimationState {
 public:
  float timeScale = 1;
  // Returns the track's new animation name.
  std::string SetAnimation(int trackIndex, std::string animationName, bool loop);
  std::string GetCurrent(int trackIndex) const;  // "" for an empty track
  void ClearTracks() { tracks_.clear(); }
  // Clearing a track that was never set does nothing.
  void ClearTrack(int trackIndex) { tracks_.erase(trackIndex); }
  bool IsLooping(int trackIndex) const;

 private:
  struct Track {
    std::string name;
    bool loop;
  };
  // Only tracks that were set have an entry; for the rest IsLooping is false and GetCurrent is
  // empty.
  std::map<int, Track> tracks_;
};

class SkeletonDataAsset : public engine::Object {
 public:
  using Object::Object;
  const char* TypeName() const override { return "SkeletonDataAsset"; }
  float scale = 0.01f;
};

class SkeletonAnimation : public engine::Behaviour {
 public:
  const char* TypeName() const override { return "SkeletonAnimation"; }
  std::shared_ptr<SkeletonDataAsset> skeletonDataAsset;
  // Plain settings: assigning AnimationName, loop or timeScale changes nothing in state, which has
  // its own loop flags and time scale.
  std::string AnimationName;
  bool loop = false;
  float timeScale = 1;
  Skeleton skeleton;
  AnimationState state;
};

class SkeletonGraphic : public engine::Graphic {
 public:
  const char* TypeName() const override { return "SkeletonGraphic"; }
  std::shared_ptr<SkeletonDataAsset> skeletonDataAsset;
  // A name and a loop flag only; unlike SkeletonAnimation, this class has no AnimationState to
  // query.
  std::string startingAnimation;
  bool startingLoop = false;
  float timeScale = 1;
};

// ---------------------------------------------------------------- second runtime

struct BoneData {
  std::string name;
  std::string parent;
  float length = 0;
};
struct SlotData {
  std::string name;
  std::string parent;
  int zOrder = 0;
};
struct AnimationData {
  std::string name;
  float duration = 0;
  // Used by AnimationPlayer::Play when the caller passes a negative count.
  int playTimes = 1;
};
struct ArmatureData {
  std::string name;
  int frameRate = 24;
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<AnimationData> animations;
  // Returns the first match, or null. The pointer refers into animations, so changing that vector
  // or destroying the data can invalidate it.
  const AnimationData* Animation(const std::string& name) const;
};
struct TextureAtlasData {
  std::string name;
  std::string imagePath;
  int width = 0, height = 0;
};
struct EventObject {
  std::string type;
  std::string name;
};

class Bone {
 public:
  explicit Bone(std::string n = "") : name(std::move(n)) {}
  std::string name;
  bool visible = true;
};

class Slot {
 public:
  explicit Slot(std::string n = "") : name(std::move(n)) {}
  std::string name;
  int displayIndex = 0;
};

// The animation currently played on an armature.
struct AnimationState2 {
  // A copy of the data's name; empty until a Play succeeds.
  std::string name;
  int playTimes = 0;  // 0: endless
  float timeScale = 1;
};

class AnimationPlayer {
 public:
  // Without data every Play returns false.
  explicit AnimationPlayer(std::shared_ptr<const ArmatureData> data = nullptr) : data_(std::move(data)) {}
  // Plays a named animation of the armature's data; false when there is none.
  bool Play(const std::string& name, int playTimes);
  // Keeps state_, so lastAnimationName still answers after a stop.
  void Stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }
  const std::string& lastAnimationName() const { return state_.name; }
  // Copied into state_ by Play; a later change reaches the state only with the next successful
  // Play.
  float timeScale = 1;

 private:
  std::shared_ptr<const ArmatureData> data_;
  AnimationState2 state_;
  bool playing_ = false;
};

// Two armatures built from the same name share the data, but each has its own player, so they play
// independently.
class Armature {
 public:
  // The data must not be null: name(), boneCount() and slotCount() dereference it unchecked.
  explicit Armature(std::shared_ptr<const ArmatureData> data);
  const std::string& name() const { return data_->name; }
  AnimationPlayer& animation() { return animation_; }
  int boneCount() const { return static_cast<int>(data_->bones.size()); }
  int slotCount() const { return static_cast<int>(data_->slots.size()); }

 private:
  // Declared before animation_ because members are initialised in this order and the constructor
  // hands data_ on; swapped, the player would copy a pointer that is not yet constructed.
  std::shared_ptr<const ArmatureData> data_;
  AnimationPlayer animation_;
};

// The data file of an armature, with its atlases.
class DataAsset : public engine::Object {
 public:
  using Object::Object;
  const char* TypeName() const override { return "DataAsset"; }
  struct AtlasEntry {
    std::string name;
    std::string path;
  };
  std::string dataPath;
  std::vector<AtlasEntry> textureAtlases;
};

class ArmatureComponent : public engine::Behaviour {
 public:
  const char* TypeName() const override { return "ArmatureComponent"; }
  std::string armatureName;
  std::string animationName;
  float timeScale = 1;
};

// Parsed armature data by name, for the process.
class Factory {
 public:
  static void AddArmatureData(std::shared_ptr<ArmatureData> data);
  static std::shared_ptr<Armature> BuildArmature(const std::string& name);  // null when unknown
  static void Clear();
};

}  // namespace kvl::sdk::standin
