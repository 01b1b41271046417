#pragma once
// The on-disk form of an asset bundle, shared by the reader (AssetBundle) and the
// content build that writes bundles.
//
// A bundle file may start with filler that the reader skips by opening it at a byte
// offset; from that offset to the end of the file lies exactly one bundle.  All
// integers are little-endian.
//
//   header, 24 bytes
//     magic      4  "KVAB"
//     version    2  1
//     flags      2  bit 0: streamed-scene bundle; other bits must be 0
//     count      4  number of entries
//     bodySize   8  bytes after the header (the bundle ends there)
//     bodyCrc    4  zlib CRC-32 of those bytes
//   body: `count` entries, each
//     kind       1  1 text asset, 2 bundle manifest, 3 scene
//     reserved   1  0
//     nameSize   2  1..65535
//     dataSize   4
//     name          nameSize bytes of UTF-8, unique within the bundle
//     data          dataSize bytes
//
// A streamed-scene bundle holds scenes only; any other bundle holds no scene.  A text
// asset's data is its bytes as stored.  A manifest's data is JSON (AssetBundleManifest.h).
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kvl::engine {

// A bundle that cannot be read: missing or unreadable file, bad offset, truncated or
// corrupt content.  what() names the file (or source) first.
class BundleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// No bundle file at the path: an ordinary outcome (content not downloaded yet), which the
// asynchronous load reports as a warning rather than as damaged content.
class MissingBundleError : public BundleError {
 public:
  using BundleError::BundleError;
};

enum class BundleEntryKind : std::uint8_t { Text = 1, Manifest = 2, Scene = 3 };

struct BundleEntry {
  BundleEntryKind kind = BundleEntryKind::Text;
  std::string name;
  std::vector<std::uint8_t> data;
};

struct BundleContents {
  bool streamedScene = false;
  std::vector<BundleEntry> entries;
};

namespace bundle_file {

inline constexpr std::size_t kHeaderSize = 24;
inline constexpr std::uint16_t kVersion = 1;

// Throws BundleError when the contents break a rule above (empty, long or repeated
// names, scenes in an asset bundle or assets in a scene bundle, entries over 4 GiB).
std::vector<std::uint8_t> Encode(const BundleContents& contents);

// Reads one bundle filling `bytes` exactly.  Throws BundleError naming `source`.
BundleContents Decode(std::span<const std::uint8_t> bytes, std::string_view source);

// CRC-32 of the body, as the header stores it; throws BundleError on a short header.
std::uint32_t BodyCrc(std::span<const std::uint8_t> bytes, std::string_view source);

// The bytes of `path` from `offset` to its end.  Throws BundleError for a missing or
// unreadable file and for an offset beyond the end.
std::vector<std::uint8_t> ReadFrom(const std::string& path, std::uint64_t offset);

}  // namespace bundle_file

}  // namespace kvl::engine
