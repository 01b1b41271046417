/*
 * Records which animation each track or armature was asked to play, and keeps a registry of
 * armature data by name. BuildArmature looks a name up in that registry and gives the new armature
 * shared ownership of the data, whose animations Play then searches. Only the registry is locked.
 */
#include "platform/sdk/standin/Skeleton.h"

#include <mutex>

namespace kvl::sdk::standin {

std::string AnimationState::SetAnimation(int trackIndex, std::string animationName, bool loop) {
  // operator[] creates the track when it is missing, so a new and a replaced animation take the
  // same path.
  auto& t = tracks_[trackIndex];
  t = Track{std::move(animationName), loop};
  return t.name;
}

std::string AnimationState::GetCurrent(int trackIndex) const {
  auto it = tracks_.find(trackIndex);
  return it == tracks_.end() ? "" : it->second.name;
}

bool AnimationState::IsLooping(int trackIndex) const {
  auto it = tracks_.find(trackIndex);
  return it != tracks_.end() && it->second.loop;
}

const AnimationData* ArmatureData::Animation(const std::string& n) const {
  for (const auto& a : animations)
    if (a.name == n) return &a;
  return nullptr;
}

bool AnimationPlayer::Play(const std::string& name, int playTimes) {
  const AnimationData* a = data_ ? data_->Animation(name) : nullptr;
  if (!a) return false;
  // A negative playTimes takes the animation's own count: -1 with data of 3 gives 3, while 0 stays
  // 0, endless. A failed lookup has already returned, leaving the previous animation as it was.
  state_ = AnimationState2{a->name, playTimes < 0 ? a->playTimes : playTimes, timeScale};
  playing_ = true;
  return true;
}

Armature::Armature(std::shared_ptr<const ArmatureData> data) : data_(std::move(data)), animation_(data_) {}

namespace {
struct Store {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const ArmatureData>> data;
};
Store& store() {
  static auto* s = new Store;
  return *s;
}
}  // namespace

void Factory::AddArmatureData(std::shared_ptr<ArmatureData> data) {
  if (!data) return;
  std::lock_guard lock(store().mutex);
  // Replaces data of the same name; armatures built earlier keep the old data alive.
  store().data[data->name] = std::move(data);
}

std::shared_ptr<Armature> Factory::BuildArmature(const std::string& name) {
  std::shared_ptr<const ArmatureData> d;
  {
    std::lock_guard lock(store().mutex);
    auto it = store().data.find(name);
    if (it == store().data.end()) return nullptr;
    d = it->second;
  }
  return std::make_shared<Armature>(std::move(d));
}

void Factory::Clear() {
  std::lock_guard lock(store().mutex);
  store().data.clear();
}

}  // namespace kvl::sdk::standin
