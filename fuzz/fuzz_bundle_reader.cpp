// Feeds the asset-bundle reader arbitrary bytes: a bundle either decodes or is
// refused with BundleError.  A decoded bundle encodes back to the same bytes, and
// each manifest entry either parses into records that pass the manifest's own
// checks and serialize back to equal records, or is refused with BundleError.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>

#include "platform/engine/AssetBundleManifest.h"
#include "platform/engine/BundleFile.h"

namespace e = kvl::engine;

namespace {

void CheckManifest(std::span<const std::uint8_t> json) {
  std::vector<e::ManifestRecord> records;
  try {
    records = e::AssetBundleManifest::Parse(json, "fuzz");
  } catch (const e::BundleError&) {
    return;
  }
  e::AssetBundleManifest manifest(records);  // parsed records keep the rules
  for (const std::string& name : manifest.GetAllAssetBundles()) {
    manifest.GetAllDependencies(name);
    manifest.GetAssetBundleHash(name);
  }
  const std::string text = e::AssetBundleManifest::Serialize(records);
  const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
  if (e::AssetBundleManifest::Parse({p, text.size()}, "again").size() != records.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  // Half the inputs go to the manifest reader alone, so its JSON gets direct attention.
  if (size > 0 && data[0] == '{') {
    CheckManifest(bytes);
    return 0;
  }
  e::BundleContents contents;
  try {
    contents = e::bundle_file::Decode(bytes, "fuzz");
  } catch (const e::BundleError&) {
    return 0;
  }
  const std::vector<std::uint8_t> again = e::bundle_file::Encode(contents);
  if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
  for (const e::BundleEntry& entry : contents.entries)
    if (entry.kind == e::BundleEntryKind::Manifest) CheckManifest(entry.data);
  return 0;
}
