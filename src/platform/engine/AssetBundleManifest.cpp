/*
 * Reads, checks and writes the list of bundles with their hashes and dependencies, and answers
 * questions about it. Parse() turns JSON into records, and the constructor indexes them by name
 * for the lookups. Parsing, construction and Serialize() all pass through the same Check(), so the
 * dependency walk can rely on unique names and on dependencies that are listed.
 */
#include "platform/engine/AssetBundleManifest.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <unordered_set>

#include "platform/engine/BundleFile.h"

namespace kvl::engine {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

ManifestRecord RecordFromJson(const nlohmann::json& j) {
  ManifestRecord r;
  r.name = j.at("name").get<std::string>();
  r.hash = Hash128::Parse(j.at("hash").get<std::string>());
  // Name and hash are required, as at() throws without them; a record without dependencies gets an
  // empty list.
  if (j.contains("dependencies")) r.dependencies = j.at("dependencies").get<std::vector<std::string>>();
  return r;
}

}  // namespace

Hash128 Hash128::Parse(std::string_view hex) {
  // The length test also keeps the index 2 * i + 1, at most 31, inside the text.
  if (hex.size() != 32) throw std::invalid_argument("a hash is 32 hex digits, not '" + std::string(hex) + "'");
  Hash128 h;
  for (std::size_t i = 0; i < 16; ++i) {
    int hi = HexValue(hex[2 * i]), lo = HexValue(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) throw std::invalid_argument("a hash is 32 hex digits, not '" + std::string(hex) + "'");
    // Two digits make a byte, high one first: "1f" gives 1 * 16 + 15 = 31. Upper case is accepted,
    // but ToString() writes lower case, so a round trip can change the spelling.
    h.bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return h;
}

std::string Hash128::ToString() const {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s;
  s.reserve(32);
  for (std::uint8_t b : bytes) {
    s.push_back(kDigits[b >> 4]);
    s.push_back(kDigits[b & 15]);
  }
  return s;
}

// One nonzero byte is enough. Parse() accepts 32 zeros, so a hash that parsed can still be
// invalid.
bool Hash128::isValid() const {
  for (std::uint8_t b : bytes)
    if (b) return true;
  return false;
}

void AssetBundleManifest::Check(const std::vector<ManifestRecord>& records) {
  // All names are collected before any dependency is looked at, because a bundle may depend on one
  // listed after it. Longer cycles, such as A to B to A, pass this check; only a direct
  // self-dependency is refused.
  std::unordered_set<std::string_view> names;
  for (const auto& r : records) {
    if (r.name.empty()) throw std::invalid_argument("a bundle has an empty name");
    if (!names.insert(r.name).second) throw std::invalid_argument("bundle '" + r.name + "' is listed twice");
  }
  for (const auto& r : records) {
    std::unordered_set<std::string_view> deps;
    for (const auto& d : r.dependencies) {
      if (d == r.name) throw std::invalid_argument("bundle '" + r.name + "' depends on itself");
      if (!names.contains(d)) throw std::invalid_argument("bundle '" + r.name + "' depends on unknown bundle '" + d + "'");
      if (!deps.insert(d).second) throw std::invalid_argument("bundle '" + r.name + "' lists '" + d + "' twice");
    }
  }
}

AssetBundleManifest::AssetBundleManifest(std::vector<ManifestRecord> records)
    : Object(kAssetName), records_(std::move(records)) {
  // Reads the member, since the parameter has been moved from. It runs before indexing, so each
  // emplace() below meets a new name.
  Check(records_);
  for (std::size_t i = 0; i < records_.size(); ++i) index_.emplace(records_[i].name, i);
}

// The pointer leads into records_, so it must not outlive the manifest.
const ManifestRecord* AssetBundleManifest::Find(std::string_view bundle) const {
  auto it = index_.find(bundle);
  return it == index_.end() ? nullptr : &records_[it->second];
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
  std::vector<std::string> out;
  out.reserve(records_.size());
  for (const auto& r : records_) out.push_back(r.name);
  return out;
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(std::string_view bundle) const {
  const ManifestRecord* r = Find(bundle);
  // An unknown bundle and one without dependencies both give an empty list.
  return r ? r->dependencies : std::vector<std::string>{};
}

void AssetBundleManifest::AddWithDependencies(std::size_t at, std::vector<std::string>& out, std::vector<bool>& seen) const {
  // Marked before descending, which is what ends the recursion on a cycle.
  seen[at] = true;
  for (const auto& d : records_[at].dependencies) {
    std::size_t next = index_.find(d)->second;  // Check() made sure it is listed
    if (!seen[next]) AddWithDependencies(next, out, seen);
  }
  // Added after its dependencies, so the list is in loading order. If A needs B and C, and B needs
  // C, the walk from A gives C, B, A, and GetAllDependencies() returns C, B.
  out.push_back(records_[at].name);
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view bundle) const {
  auto it = index_.find(bundle);
  if (it == index_.end()) return {};
  std::vector<std::string> out;
  std::vector<bool> seen(records_.size(), false);
  AddWithDependencies(it->second, out, seen);
  out.pop_back();  // the bundle itself, added last; seen from the start, so only once
  return out;
}

Hash128 AssetBundleManifest::GetAssetBundleHash(std::string_view bundle) const {
  const ManifestRecord* r = Find(bundle);
  return r ? r->hash : Hash128{};
}

std::vector<ManifestRecord> AssetBundleManifest::Parse(std::span<const std::uint8_t> json, std::string_view source) {
  try {
    const auto j = nlohmann::json::parse(json.begin(), json.end());
    const auto& list = j.at("bundles");
    // Looping over a JSON object would visit its values, and over null nothing at all, so a wrong
    // type is refused here.
    if (!list.is_array()) throw std::invalid_argument("\"bundles\" is not a list");
    std::vector<ManifestRecord> records;
    for (const auto& item : list) records.push_back(RecordFromJson(item));
    Check(records);
    return records;
  } catch (const std::exception& e) {  // parse, type, missing key and rule failures alike
    throw BundleError(std::string(source) + ": corrupt manifest: " + e.what());
  }
}

std::string AssetBundleManifest::Serialize(const std::vector<ManifestRecord>& records) {
  // Bad records throw std::invalid_argument here, not the BundleError that Parse() makes of the
  // same failure.
  Check(records);
  nlohmann::json list = nlohmann::json::array();
  for (const auto& r : records)
    list.push_back({{"name", r.name}, {"hash", r.hash.ToString()}, {"dependencies", r.dependencies}});
  // Records keep their order, but nlohmann::json sorts the keys inside an object, so equal records
  // give equal text.
  return nlohmann::json{{"bundles", list}}.dump(1);
}

}  // namespace kvl::engine
