#pragma once
// The bundle step of the content build: a folder of content files becomes asset bundles
// plus the platform manifest bundle.
//
// Every folder under the source that directly holds files is one bundle, named by its
// path relative to the source with "/" separators ("ui/main"); its assets are those
// files, stored under their file names.  A folder whose files all end in ".scene" is a
// streamed-scene bundle.  A file ".deps" in a bundle folder lists the bundles it depends
// on, one name a line ('#' starts a comment).  Other names starting with '.' are skipped.
//
// Output: OUT/<bundle name>, the bundle behind its prefix filler, and OUT/<platform>
// ("Window", "Android" or "IOS"), the manifest bundle without filler, holding the asset
// "AssetBundleManifest" with every bundle's name, MD5 hash and direct dependencies.
#include <filesystem>
#include <string>
#include <vector>

namespace kvl::content {

struct BundlePlan {
  std::string name;
  bool streamedScene = false;
  std::vector<std::filesystem::path> files;  // sorted by file name
  std::vector<std::string> dependencies;
};

// The bundles of `src`, sorted by name.  Throws std::runtime_error for files outside
// any bundle, a folder mixing scenes and assets, a bundle that is also the folder of
// another, and dependencies that are unknown, repeated, on the bundle itself or circular.
std::vector<BundlePlan> PlanBundles(const std::filesystem::path& src);

// Writes every bundle of `src` and the manifest bundle into `out`; returns the plans.
// Throws std::runtime_error for a bad plan, an unknown platform, a bundle named as the
// platform's manifest, and files that cannot be read or written.
std::vector<BundlePlan> BuildBundles(const std::filesystem::path& src, const std::filesystem::path& out,
                                     const std::string& platform);

// "Window", "Android" and "IOS".
bool IsManifestPlatform(const std::string& platform);

}  // namespace kvl::content
