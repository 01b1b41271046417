#include "platform/sdk/ChannelSupport.h"

#include <mutex>
#include <utility>

#include "platform/engine/Application.h"
#include "platform/sdk/Android.h"

namespace kvl::sdk {

namespace {

struct Side {
  std::mutex m;
  std::map<std::string, std::string> values;
  std::vector<std::string> queries;
};

Side& S() {
  static Side s;
  return s;
}

}  // namespace

std::optional<std::string> ChannelSupport::getConfigValue(const std::string& key) {
  using engine::Application;
  if (Application::platform() != engine::RuntimePlatform::Android)
    throw AndroidBridgeError(std::string("channel support: not available on ") +
                             engine::RuntimePlatformName(Application::platform()) + " (Android only)");
  std::lock_guard lock(S().m);
  S().queries.push_back(key);
  auto it = S().values.find(key);
  if (it == S().values.end()) return std::nullopt;
  return it->second;
}

void FakeChannelSupport::Reset() {
  std::lock_guard lock(S().m);
  S().values.clear();
  S().queries.clear();
}

void FakeChannelSupport::set_values(std::map<std::string, std::string> values) {
  std::lock_guard lock(S().m);
  S().values = std::move(values);
}

std::vector<std::string> FakeChannelSupport::queries() {
  std::lock_guard lock(S().m);
  return S().queries;
}

}  // namespace kvl::sdk
