#pragma once
// The Android side as the host sees it: the host activity, its system services, the
// package manager and the app's own Java class.  There is no Android runtime here; the
// objects answer from FakeAndroid's scripted state, and only while the platform persona
// is Android (Application::platform()).  Under any other persona every entry point
// throws AndroidBridgeError, as a missing bridge would.  Thread-safe.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kvl::sdk {

// The bridge itself is missing (not on Android).
class AndroidBridgeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A failure raised on the Android side: the Java exception's class and message.
class AndroidException : public std::runtime_error {
 public:
  AndroidException(std::string javaClass, std::string message);
  const std::string& javaClass() const { return javaClass_; }
  const std::string& message() const { return message_; }

 private:
  std::string javaClass_;
  std::string message_;
};

// A reference to an object on the Android side.
class AndroidObject {
 public:
  explicit AndroidObject(std::string className) : className_(std::move(className)) {}
  virtual ~AndroidObject() = default;
  const std::string& className() const { return className_; }

 private:
  std::string className_;
};

struct PackageInfo {
  std::string packageName;
};

class PackageManager : public AndroidObject {
 public:
  PackageManager() : AndroidObject("android.content.pm.PackageManager") {}
  std::vector<PackageInfo> getInstalledPackages(int flags) const;
};

// The "phone" system service.  Each query gives a text, null, or throws AndroidException
// (no permission, no such method).
class TelephonyManager : public AndroidObject {
 public:
  TelephonyManager() : AndroidObject("android.telephony.TelephonyManager") {}
  std::optional<std::string> getImei(int slotIndex) const;
  std::optional<std::string> getMeid() const;
};

class Activity : public AndroidObject {
 public:
  Activity() : AndroidObject("android.app.Activity") {}
  // Null for a service the device does not have ("phone" without telephony).
  std::shared_ptr<AndroidObject> getSystemService(std::string_view name) const;
  std::shared_ptr<PackageManager> getPackageManager() const;
};

// The engine's Android player class.
class AndroidPlayer {
 public:
  // Its static field "currentActivity": the host activity, the same object on every call.
  static std::shared_ptr<Activity> currentActivity();
};

// The app's class com.brenk.korvalund.UTool.
class UTool {
 public:
  static constexpr const char* kClassName = "com.brenk.korvalund.UTool";
  // Throws AndroidException ClassNotFoundException when the app lacks the class and
  // NullPointerException for a null activity.
  static void installApk(const std::shared_ptr<Activity>& activity, const std::string& path);
};

// A scripted answer of one Android query.
struct JavaAnswer {
  enum class Kind { Text, Null, Throw };
  Kind kind = Kind::Null;
  std::string text;       // the result (Text) or the exception's class (Throw)
  std::string message;    // the exception's message (Throw)

  static JavaAnswer Text(std::string value) { return {Kind::Text, std::move(value), {}}; }
  static JavaAnswer Null() { return {}; }
  static JavaAnswer Throw(std::string javaClass, std::string message = {}) {
    return {Kind::Throw, std::move(javaClass), std::move(message)};
  }
};

// The scripted state of the Android side, and the record of calls made to it.
// Defaults (also after Reset()): telephony present, every identifier query refused
// with a java.lang.SecurityException, installed packages "android" and
// "com.brenk.korvalund", the app class present, no calls recorded.
class FakeAndroid {
 public:
  static void Reset();

  static void set_hasTelephony(bool value);
  static void set_imei(int slotIndex, JavaAnswer answer);
  static void set_meid(JavaAnswer answer);
  static void set_installedPackages(std::vector<std::string> packageNames);
  static void set_hasAppClass(bool value);

  // The calls made since the last Reset()/clearCalls(), in order, e.g.
  // "getSystemService(phone)", "getImei(0)", "getMeid()", "getInstalledPackages(0)",
  // "UTool.installApk(/sdcard/app.apk)".
  static std::vector<std::string> calls();
  static void clearCalls();
};

}  // namespace kvl::sdk
