#include "platform/sdk/Android.h"

#include <map>
#include <mutex>

#include "platform/engine/Application.h"

namespace kvl::sdk {

AndroidException::AndroidException(std::string javaClass, std::string message)
    : std::runtime_error(message.empty() ? javaClass : javaClass + ": " + message),
      javaClass_(std::move(javaClass)),
      message_(std::move(message)) {}

namespace {

JavaAnswer Refused() {
  return JavaAnswer::Throw("java.lang.SecurityException",
                           "The app does not meet the requirements to access device identifiers.");
}

struct Script {
  bool hasTelephony = true;
  std::map<int, JavaAnswer> imei;  // slots not in the map answer Refused()
  JavaAnswer meid = Refused();
  std::vector<std::string> packages = {"android", "com.brenk.korvalund"};
  bool hasAppClass = true;
  std::vector<std::string> calls;
};

struct Side {
  std::mutex m;
  Script script;
  std::shared_ptr<Activity> activity = std::make_shared<Activity>();
};

Side& S() {
  static Side* side = new Side;  // never destroyed: handles may outlive static teardown
  return *side;
}

void RequireAndroid() {
  using engine::Application;
  if (Application::platform() != engine::RuntimePlatform::Android)
    throw AndroidBridgeError(std::string("Android bridge: not available on ") +
                             engine::RuntimePlatformName(Application::platform()) + " (Android only)");
}

void Record(std::string call) {
  std::lock_guard lock(S().m);
  S().script.calls.push_back(std::move(call));
}

std::optional<std::string> Give(const JavaAnswer& answer) {
  switch (answer.kind) {
    case JavaAnswer::Kind::Text: return answer.text;
    case JavaAnswer::Kind::Null: return std::nullopt;
    case JavaAnswer::Kind::Throw: break;
  }
  throw AndroidException(answer.text, answer.message);
}

template <class T>
T Read(T Script::*field) {
  std::lock_guard lock(S().m);
  return S().script.*field;
}

}  // namespace

// ---- the objects ----

std::vector<PackageInfo> PackageManager::getInstalledPackages(int flags) const {
  RequireAndroid();
  Record("getInstalledPackages(" + std::to_string(flags) + ")");
  std::vector<PackageInfo> out;
  for (std::string& name : Read(&Script::packages)) out.push_back({std::move(name)});
  return out;
}

std::optional<std::string> TelephonyManager::getImei(int slotIndex) const {
  RequireAndroid();
  Record("getImei(" + std::to_string(slotIndex) + ")");
  std::map<int, JavaAnswer> imei = Read(&Script::imei);
  auto it = imei.find(slotIndex);
  return Give(it == imei.end() ? Refused() : it->second);
}

std::optional<std::string> TelephonyManager::getMeid() const {
  RequireAndroid();
  Record("getMeid()");
  return Give(Read(&Script::meid));
}

std::shared_ptr<AndroidObject> Activity::getSystemService(std::string_view name) const {
  RequireAndroid();
  Record("getSystemService(" + std::string(name) + ")");
  if (name == "phone" && Read(&Script::hasTelephony)) return std::make_shared<TelephonyManager>();
  return nullptr;
}

std::shared_ptr<PackageManager> Activity::getPackageManager() const {
  RequireAndroid();
  Record("getPackageManager()");
  return std::make_shared<PackageManager>();
}

std::shared_ptr<Activity> AndroidPlayer::currentActivity() {
  RequireAndroid();
  std::lock_guard lock(S().m);
  return S().activity;
}

void UTool::installApk(const std::shared_ptr<Activity>& activity, const std::string& path) {
  RequireAndroid();
  if (!Read(&Script::hasAppClass)) throw AndroidException("java.lang.ClassNotFoundException", kClassName);
  if (!activity) throw AndroidException("java.lang.NullPointerException", "installApk: activity is null");
  Record("UTool.installApk(" + path + ")");
}

// ---- the script ----

void FakeAndroid::Reset() {
  std::lock_guard lock(S().m);
  S().script = Script{};
}

void FakeAndroid::set_hasTelephony(bool value) {
  std::lock_guard lock(S().m);
  S().script.hasTelephony = value;
}

void FakeAndroid::set_imei(int slotIndex, JavaAnswer answer) {
  std::lock_guard lock(S().m);
  S().script.imei[slotIndex] = std::move(answer);
}

void FakeAndroid::set_meid(JavaAnswer answer) {
  std::lock_guard lock(S().m);
  S().script.meid = std::move(answer);
}

void FakeAndroid::set_installedPackages(std::vector<std::string> packageNames) {
  std::lock_guard lock(S().m);
  S().script.packages = std::move(packageNames);
}

void FakeAndroid::set_hasAppClass(bool value) {
  std::lock_guard lock(S().m);
  S().script.hasAppClass = value;
}

std::vector<std::string> FakeAndroid::calls() { return Read(&Script::calls); }

void FakeAndroid::clearCalls() {
  std::lock_guard lock(S().m);
  S().script.calls.clear();
}

}  // namespace kvl::sdk
