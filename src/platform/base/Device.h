#pragma once
// What the machine says about itself.
#include <string>

namespace kvl::base {

// The machine's network name (the host name); "localhost" when it has none.
std::string DeviceName();

}  // namespace kvl::base
