#pragma once
// The runtime's script error: a failed chunk, a failed protected call or a
// failure of the chunk loader, carrying the error text that the script side made.
#include <stdexcept>
#include <string>

namespace kvl::lua {

class LuaException : public std::runtime_error {
 public:
  explicit LuaException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kvl::lua
