#pragma once
// Entries of an installed app's zip package, named as the app's own assets are:
// "jar:file://PACKAGE!/ENTRY".
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kvl::engine {

inline constexpr std::string_view kPackageScheme = "jar:file://";

inline bool IsPackageUrl(std::string_view url) { return url.starts_with(kPackageScheme); }

// The package has no entry of that name (the package itself was read).
class MissingPackageEntry : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The bytes of the entry.  Throws MissingPackageEntry for an absent entry and
// std::runtime_error for a malformed URL or a package that cannot be opened or read,
// each naming the package or entry and the reason.
std::vector<std::uint8_t> ReadPackageEntry(const std::string& url);

}  // namespace kvl::engine
