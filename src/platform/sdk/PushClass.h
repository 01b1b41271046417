#pragma once
// The app's Android push class com.brenksoft.kvl.PushMain, reached through the Android
// bridge: its static method "SetContext", its static method "getInstance" and its static
// boolean field "GetIsOpen".  Off the Android persona every entry point throws
// AndroidBridgeError.  Thread-safe.
#include <memory>
#include <string>
#include <vector>

#include "platform/sdk/Android.h"

namespace kvl::sdk {

// A loaded reference to the push class.
class PushClass : public AndroidObject {
 public:
  static constexpr const char* kClassName = "com.brenksoft.kvl.PushMain";
  // Throws AndroidException java.lang.ClassNotFoundException when the app lacks it.
  static std::shared_ptr<PushClass> Load();

  PushClass() : AndroidObject(kClassName) {}
  void SetContext(const std::shared_ptr<Activity>& activity) const;
  std::shared_ptr<AndroidObject> getInstance() const;  // the same object on every call
  bool GetIsOpen() const;
};

class FakePushClass {
 public:
  // The class present, closed, no calls recorded.
  static void Reset();
  static void set_hasClass(bool value);
  static void set_isOpen(bool value);
  // "Load", "SetContext(android.app.Activity)", "getInstance", "GetIsOpen", in order.
  static std::vector<std::string> calls();
};

}  // namespace kvl::sdk
