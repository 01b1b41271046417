#pragma once
// The manifest of a bundle build: every bundle's name, content hash and direct
// dependencies.  The content build stores it, as JSON, in the platform manifest bundle
// under the asset name "AssetBundleManifest":
//
//   {"bundles": [{"name": "ui/main", "hash": "<32 hex digits>", "dependencies": ["common"]}, ...]}
//
// Names are unique and non-empty; a dependency names another listed bundle.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Object.h"

namespace kvl::engine {

struct Hash128 {
  std::array<std::uint8_t, 16> bytes{};

  // 32 hex digits of either case; throws std::invalid_argument for anything else.
  static Hash128 Parse(std::string_view hex);
  // 32 lower-case hex digits.
  std::string ToString() const;
  // Not all zero (the hash of an unknown bundle is all zero).
  bool isValid() const;
  friend bool operator==(const Hash128&, const Hash128&) = default;
};

struct ManifestRecord {
  std::string name;
  Hash128 hash;
  std::vector<std::string> dependencies;
};

class AssetBundleManifest : public Object {
 public:
  static constexpr const char* kTypeName = "AssetBundleManifest";
  static constexpr const char* kAssetName = "AssetBundleManifest";

  // Throws std::invalid_argument when the records break the rules above.
  explicit AssetBundleManifest(std::vector<ManifestRecord> records);
  const char* TypeName() const override { return kTypeName; }

  // In stored order.
  std::vector<std::string> GetAllAssetBundles() const;
  // Unknown names give an empty list, as for a bundle without dependencies.
  std::vector<std::string> GetDirectDependencies(std::string_view bundle) const;
  // Every bundle reached through dependencies, each once, each after its own
  // dependencies (a load order).  A cycle is followed only once round.
  std::vector<std::string> GetAllDependencies(std::string_view bundle) const;
  // All zero for an unknown name.
  Hash128 GetAssetBundleHash(std::string_view bundle) const;
  const std::vector<ManifestRecord>& records() const { return records_; }

  // The JSON form.  Parse throws BundleError ("<source>: corrupt manifest: ...");
  // Serialize throws std::invalid_argument for records that break the rules.
  static std::vector<ManifestRecord> Parse(std::span<const std::uint8_t> json, std::string_view source);
  static std::string Serialize(const std::vector<ManifestRecord>& records);
  // Throws std::invalid_argument naming the first broken rule.
  static void Check(const std::vector<ManifestRecord>& records);

 private:
  const ManifestRecord* Find(std::string_view bundle) const;
  void AddWithDependencies(std::size_t at, std::vector<std::string>& out, std::vector<bool>& seen) const;
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::vector<ManifestRecord> records_;
  std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> index_;
};

}  // namespace kvl::engine
