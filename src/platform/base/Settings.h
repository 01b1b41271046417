#pragma once
// Named settings with compiled-in defaults.  A setting NAME is read from the
// environment variable KVL_<NAME> when that is set, so the host, the content-build
// tool and the tests all take each value from the same place.
#include <string>
#include <string_view>

namespace kvl::base {

std::string SettingText(std::string_view name, std::string_view fallback);
int SettingInt(std::string_view name, int fallback);

}  // namespace kvl::base
