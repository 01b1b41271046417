#pragma once
// The channel SDK's Android support object: its configuration values by key.  As every
// Android entry point, it exists only under the Android persona and throws
// AndroidBridgeError elsewhere.  Thread-safe.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kvl::sdk {

class ChannelSupport {
 public:
  // The value for `key`, or null for a key the channel does not configure.
  static std::optional<std::string> getConfigValue(const std::string& key);
};

class FakeChannelSupport {
 public:
  static void Reset();  // no values
  static void set_values(std::map<std::string, std::string> values);
  // Keys asked for, in order.
  static std::vector<std::string> queries();
};

}  // namespace kvl::sdk
