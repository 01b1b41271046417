#include "services/PushBridge.h"

namespace kvl {

std::shared_ptr<sdk::Activity> PushBridge::currentActivity() {
  std::lock_guard lock(lock_);
  if (!activity_) activity_ = sdk::AndroidPlayer::currentActivity();
  return activity_;
}

std::shared_ptr<sdk::PushClass> PushBridge::pushClass() {
  std::lock_guard lock(lock_);
  if (!class_) {
    auto loaded = sdk::PushClass::Load();
    loaded->SetContext(currentActivity());
    class_ = std::move(loaded);
  }
  return class_;
}

std::shared_ptr<sdk::AndroidObject> PushBridge::pushInstance() {
  std::lock_guard lock(lock_);
  if (!instance_) instance_ = pushClass()->getInstance();
  return instance_;
}

bool PushBridge::GetIsOpen() { return pushClass()->GetIsOpen(); }

void PushBridge::ResetForTest() {
  std::lock_guard lock(lock_);
  activity_.reset();
  class_.reset();
  instance_.reset();
}

}  // namespace kvl
