/*
 * Turns a content tree into encoded bundle files and a manifest that describes them. BuildBundles
 * has PlanBundles scan and check the whole tree before it writes anything, so a bad plan leaves
 * the output untouched. The checks build on each other: the search for circles looks up every
 * dependency by name and relies on unknown names having been refused before. Plans live in a map
 * keyed by bundle name, which gives the sorted result and the prefix search for nested bundles.
 * Problems found here are thrown through Fail as std::runtime_error.
 */
#include "Bundles.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>

#include "core/EncryptUtil.h"
#include "core/GameUtil.h"
#include "platform/engine/AssetBundleManifest.h"
#include "platform/engine/BundleFile.h"

namespace fs = std::filesystem;

namespace kvl::content {

namespace {

using engine::BundleContents;
using engine::BundleEntry;
using engine::BundleEntryKind;

[[noreturn]] void Fail(const std::string& problem) { throw std::runtime_error(problem); }

std::vector<std::uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) Fail("cannot read " + p.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
  // A bundle name may contain "/", so "ui/main" needs the folder "ui" under the output first.
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) Fail("cannot write " + p.string());
}

std::string Trim(std::string s) {
  const char* space = " \t\r\n";
  // For a string of blanks the search returns npos and everything is erased. The next search then
  // also returns npos, and adding 1 wraps it to 0, which is a valid position in the empty string.
  s.erase(0, s.find_first_not_of(space));
  s.erase(s.find_last_not_of(space) + 1);
  return s;
}

std::vector<std::string> ReadDependencies(const fs::path& p) {
  std::ifstream in(p);
  if (!in) Fail("cannot read " + p.string());
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) {
    // Without a '#' find returns npos and substr keeps the whole line. "ui/common # fonts" becomes
    // "ui/common", and a line with only a comment becomes empty and is dropped.
    line = Trim(line.substr(0, line.find('#')));
    if (!line.empty()) out.push_back(line);
  }
  return out;
}

bool Hidden(const fs::path& p) {
  const std::string name = p.filename().string();
  return name.starts_with('.') && name != ".deps";
}

// Every non-hidden file under src, grouped by its folder.
std::map<std::string, BundlePlan> Gather(const fs::path& src) {
  std::map<std::string, BundlePlan> plans;
  for (auto it = fs::recursive_directory_iterator(src); it != fs::recursive_directory_iterator(); ++it) {
    if (Hidden(it->path())) {
      // Skipping the entry alone would still let the iterator descend into the hidden folder.
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file()) continue;
    const fs::path folder = it->path().parent_path();
    // This comes after the hidden check, so a dot file at the top of the content folder is
    // ignored, while a .deps file there is refused.
    if (fs::equivalent(folder, src)) Fail(it->path().string() + " lies directly in the content folder and belongs to no bundle");
    const std::string name = fs::relative(folder, src).generic_string();
    BundlePlan& plan = plans[name];
    plan.name = name;
    if (it->path().filename() == ".deps") plan.dependencies = ReadDependencies(it->path());
    else plan.files.push_back(it->path());
  }
  return plans;
}

void SettleKind(BundlePlan& plan) {
  if (plan.files.empty()) Fail("bundle '" + plan.name + "' has a .deps file but no content");
  // Directory iteration has no defined order, so sorting keeps the entry order of a bundle from
  // depending on the file system.
  std::sort(plan.files.begin(), plan.files.end(), [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
  auto scenes = std::count_if(plan.files.begin(), plan.files.end(), [](const fs::path& f) { return f.extension() == ".scene"; });
  if (scenes != 0 && static_cast<std::size_t>(scenes) != plan.files.size())
    Fail("bundle '" + plan.name + "' mixes scenes and assets");
  plan.streamedScene = scenes != 0;
}

// A stored bundle is a file, so no bundle may lie inside another's path.
void CheckNesting(const std::map<std::string, BundlePlan>& plans) {
  for (const auto& [name, plan] : plans) {
    // If any name begins with "ui/", the first key not less than "ui/" is one of them. Looking at
    // the map's next key instead would miss cases, since "ui-x" sorts between "ui" and "ui/main".
    auto inner = plans.lower_bound(name + "/");
    if (inner != plans.end() && inner->first.starts_with(name + "/"))
      Fail("bundle '" + name + "' would be both a file and the folder of bundle '" + inner->first + "'");
  }
}

void CheckDependencies(const std::map<std::string, BundlePlan>& plans) {
  for (const auto& [name, plan] : plans) {
    std::set<std::string> seen;
    for (const auto& d : plan.dependencies) {
      if (d == name) Fail("bundle '" + name + "' depends on itself");
      if (!plans.contains(d)) Fail("bundle '" + name + "' depends on unknown bundle '" + d + "'");
      if (!seen.insert(d).second) Fail("bundle '" + name + "' lists '" + d + "' twice");
    }
  }
}

// Depth-first search; `path` holds the bundles being visited.
void CheckNoCycle(const std::map<std::string, BundlePlan>& plans, const std::string& name, std::vector<std::string>& path,
                  std::set<std::string>& done) {
  if (done.contains(name)) return;
  // Finding the name in the current path means a circle that starts at that place: with path a, b,
  // c and name b the message reads "b -> c -> b", without a.
  if (auto at = std::find(path.begin(), path.end(), name); at != path.end()) {
    std::string circle;
    for (; at != path.end(); ++at) circle += *at + " -> ";
    Fail("bundles depend on each other in a circle: " + circle + name);
  }
  path.push_back(name);
  for (const auto& d : plans.at(name).dependencies) CheckNoCycle(plans, d, path, done);
  path.pop_back();
  // Marked only once all its dependencies are finished, so a bundle shared by many others is
  // walked once.
  done.insert(name);
}

BundleContents ContentsOf(const BundlePlan& plan) {
  BundleContents contents;
  contents.streamedScene = plan.streamedScene;
  for (const auto& f : plan.files)
    contents.entries.push_back({plan.streamedScene ? BundleEntryKind::Scene : BundleEntryKind::Text, f.filename().string(), ReadAll(f)});
  return contents;
}

std::vector<std::uint8_t> ManifestBundle(const std::vector<engine::ManifestRecord>& records) {
  const std::string json = engine::AssetBundleManifest::Serialize(records);
  BundleContents contents;
  contents.entries.push_back({BundleEntryKind::Manifest, engine::AssetBundleManifest::kAssetName, {json.begin(), json.end()}});
  return engine::bundle_file::Encode(contents);
}

}  // namespace

bool IsManifestPlatform(const std::string& platform) {
  return platform == "Window" || platform == "Android" || platform == "IOS";
}

std::vector<BundlePlan> PlanBundles(const fs::path& src) {
  if (!fs::is_directory(src)) Fail("no content folder " + src.string());
  auto plans = Gather(src);
  for (auto& [name, plan] : plans) SettleKind(plan);
  CheckNesting(plans);
  CheckDependencies(plans);
  std::set<std::string> done;
  for (const auto& [name, plan] : plans) {
    std::vector<std::string> path;
    CheckNoCycle(plans, name, path, done);
  }
  std::vector<BundlePlan> out;
  for (auto& [name, plan] : plans) out.push_back(std::move(plan));
  return out;
}

std::vector<BundlePlan> BuildBundles(const fs::path& src, const fs::path& out, const std::string& platform) {
  if (!IsManifestPlatform(platform)) Fail("unknown platform '" + platform + "' (Window, Android or IOS)");
  auto plans = PlanBundles(src);
  // Both the name itself and names below it clash, because the manifest is written as a file at
  // that path. Only the platform being built is compared.
  for (const auto& plan : plans)
    if (plan.name == platform || plan.name.starts_with(platform + "/"))
      Fail("bundle '" + plan.name + "' takes the place of the platform manifest '" + platform + "'");
  std::vector<engine::ManifestRecord> records;
  for (const auto& plan : plans) {
    const std::vector<std::uint8_t> bytes = engine::bundle_file::Encode(ContentsOf(plan));
    // The hash is taken from the encoded bundle before EncryptAB, so it does not match the bytes
    // of the written file.
    records.push_back({plan.name, engine::Hash128::Parse(GameUtil::MD5Bytes(bytes)), plan.dependencies});
    WriteAll(out / plan.name, EncryptUtil::EncryptAB(plan.name, bytes, EncryptUtil::BundleModulus()));
  }
  // Written last, so a failure on any bundle throws before a manifest listing it is stored.
  WriteAll(out / platform, ManifestBundle(records));
  return plans;
}

}  // namespace kvl::content
