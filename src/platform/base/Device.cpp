#include "platform/base/Device.h"

#include <limits.h>
#include <unistd.h>

namespace kvl::base {

std::string DeviceName() {
  char name[HOST_NAME_MAX + 1] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || !name[0]) return "localhost";
  return name;
}

}  // namespace kvl::base
