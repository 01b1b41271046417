#include "platform/sdk/PushClass.h"

#include <mutex>
#include <utility>

#include "platform/engine/Application.h"

namespace kvl::sdk {

namespace {

struct Side {
  std::mutex m;
  bool hasClass = true;
  bool isOpen = false;
  std::vector<std::string> calls;
  std::shared_ptr<AndroidObject> instance = std::make_shared<AndroidObject>(PushClass::kClassName);
};

Side& S() {
  static Side s;
  return s;
}

void Enter(std::string call) {
  using engine::Application;
  if (Application::platform() != engine::RuntimePlatform::Android)
    throw AndroidBridgeError(std::string("Android bridge: not available on ") +
                             engine::RuntimePlatformName(Application::platform()) + " (Android only)");
  std::lock_guard lock(S().m);
  S().calls.push_back(std::move(call));
}

}  // namespace

std::shared_ptr<PushClass> PushClass::Load() {
  Enter("Load");
  std::lock_guard lock(S().m);
  if (!S().hasClass) throw AndroidException("java.lang.ClassNotFoundException", kClassName);
  return std::make_shared<PushClass>();
}

void PushClass::SetContext(const std::shared_ptr<Activity>& activity) const {
  Enter("SetContext(" + (activity ? activity->className() : std::string("null")) + ")");
}

std::shared_ptr<AndroidObject> PushClass::getInstance() const {
  Enter("getInstance");
  std::lock_guard lock(S().m);
  return S().instance;
}

bool PushClass::GetIsOpen() const {
  Enter("GetIsOpen");
  std::lock_guard lock(S().m);
  return S().isOpen;
}

void FakePushClass::Reset() {
  std::lock_guard lock(S().m);
  S().hasClass = true;
  S().isOpen = false;
  S().calls.clear();
}

void FakePushClass::set_hasClass(bool value) {
  std::lock_guard lock(S().m);
  S().hasClass = value;
}

void FakePushClass::set_isOpen(bool value) {
  std::lock_guard lock(S().m);
  S().isOpen = value;
}

std::vector<std::string> FakePushClass::calls() {
  std::lock_guard lock(S().m);
  return S().calls;
}

}  // namespace kvl::sdk
