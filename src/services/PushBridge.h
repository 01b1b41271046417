#pragma once
// The way to the app's Android push class.  Nothing in the host uses it.  The host
// activity, the push class and its instance are looked up once and cached; a lookup that
// fails caches nothing and is tried again at the next use.  Any thread.
#include <memory>
#include <mutex>

#include "platform/engine/Component.h"
#include "platform/sdk/Android.h"
#include "platform/sdk/PushClass.h"

namespace kvl {

class PushBridge : public engine::ScriptComponent {
 public:
  const char* TypeName() const override { return "PushBridge"; }
  void Start() override {}

  // The current activity of the engine's Android player.
  static std::shared_ptr<sdk::Activity> currentActivity();
  // The push class; given the host activity through "SetContext" once, when first loaded.
  static std::shared_ptr<sdk::PushClass> pushClass();
  // The push class's "getInstance".
  static std::shared_ptr<sdk::AndroidObject> pushInstance();
  // The push class's static field "GetIsOpen", read at every call.
  static bool GetIsOpen();

  // Forgets the cached references (tests).
  static void ResetForTest();

 private:
  static inline std::recursive_mutex lock_;
  static inline std::shared_ptr<sdk::Activity> activity_;
  static inline std::shared_ptr<sdk::PushClass> class_;
  static inline std::shared_ptr<sdk::AndroidObject> instance_;
};

}  // namespace kvl
