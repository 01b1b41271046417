#include "platform/base/Settings.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace kvl::base {

namespace {
const char* Lookup(std::string_view name) {
  std::string var = "KVL_";
  var += name;
  return std::getenv(var.c_str());
}
}  // namespace

std::string SettingText(std::string_view name, std::string_view fallback) {
  const char* v = Lookup(name);
  return v ? std::string(v) : std::string(fallback);
}

int SettingInt(std::string_view name, int fallback) {
  const char* v = Lookup(name);
  if (!v || !*v) return fallback;
  errno = 0;
  char* end = nullptr;
  long n = std::strtol(v, &end, 10);
  if (errno != 0 || *end != '\0' || n < INT32_MIN || n > INT32_MAX)
    throw std::invalid_argument("setting KVL_" + std::string(name) + " is not a 32-bit integer: " + v);
  return static_cast<int>(n);
}

}  // namespace kvl::base
