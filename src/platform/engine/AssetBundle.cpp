/*
 * Turns bundle bytes into checked, read-only Data and hands out the assets in it, each made once
 * and then cached per entry. Synchronous loads do everything in the call. Asynchronous file loads
 * read and check on a worker, while a queued finish step, run by a render hook of the current
 * Player, builds the bundle and completes the request. The queue and the cached assets have no
 * lock, so apart from the worker's read all of this belongs to the main thread. A null data_ is
 * what marks a bundle as unloaded.
 */
#include "platform/engine/AssetBundle.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <stdexcept>

#include "platform/base/ThreadPool.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Internal.h"
#include "platform/engine/Player.h"
#include "platform/engine/Time.h"

namespace kvl::engine {

// Not changed once Check() has returned it, so a worker can build it and pass it on by pointer.
// manifests runs parallel to contents.entries: the same index names the same entry in both.
struct AssetBundle::Data {
  BundleContents contents;
  std::vector<std::vector<ManifestRecord>> manifests;  // per entry; filled for manifests only
};

namespace {

using DataPtr = std::shared_ptr<const AssetBundle::Data>;

// --- checked contents ---------------------------------------------------------

// Manifests are parsed here so that a corrupt one fails the bundle load, not a later
// asset load.
DataPtr Check(std::span<const std::uint8_t> bytes, const std::string& source, std::uint32_t crc) {
  // 0 means the caller expects no particular checksum. The comparison comes before decoding, so a
  // bundle of the wrong build is reported as a mismatch.
  if (crc != 0) {
    const std::uint32_t stored = bundle_file::BodyCrc(bytes, source);
    if (stored != crc)
      throw BundleError(source + ": CRC mismatch (expected " + std::to_string(crc) + ", the bundle has " +
                        std::to_string(stored) + ")");
  }
  auto data = std::make_shared<AssetBundle::Data>();
  data->contents = bundle_file::Decode(bytes, source);
  data->manifests.resize(data->contents.entries.size());
  for (std::size_t i = 0; i < data->contents.entries.size(); ++i) {
    const BundleEntry& e = data->contents.entries[i];
    if (e.kind == BundleEntryKind::Manifest) data->manifests[i] = AssetBundleManifest::Parse(e.data, source);
  }
  return data;
}

// Touches no engine state, which lets LoadFromFileAsync() run it on a worker.
DataPtr ReadChecked(const std::string& path, std::uint32_t crc, std::uint64_t offset) {
  return Check(bundle_file::ReadFrom(path, offset), path, crc);
}

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// "ui/icons/ship.png" -> "ship".
std::string AssetName(std::string_view stored) {
  // Without a slash find_last_of() gives npos, and npos + 1 wraps to 0, so the whole name is kept.
  std::string_view s = stored.substr(stored.find_last_of('/') + 1);
  std::size_t dot = s.find_last_of('.');
  // Only the last extension goes: "a.tar.gz" becomes "a.tar". A leading dot is no extension, so
  // ".cfg" stays whole.
  return std::string(dot == std::string_view::npos || dot == 0 ? s : s.substr(0, dot));
}

// --- frame completion ---------------------------------------------------------

struct PendingLoad {
  int frame;  // Time::frameCount() when started
  std::function<void()> finish;
};

// Never destroyed: loads pending at exit must not run destructors against dead statics.
std::vector<PendingLoad>& Pending() {
  static auto* pending = new std::vector<PendingLoad>;
  return *pending;
}

// Alive while the render hook of the current Player exists: a new Player drops the old
// hooks, which expires the token and makes the next load register again.
std::weak_ptr<void>& HookToken() {
  static auto* token = new std::weak_ptr<void>;
  return *token;
}

base::ThreadPool& Workers() {
  static base::ThreadPool pool(2);
  return pool;
}

// Everything started in another frame than this one (a reset clock counts as another).
void CompleteDueLoads() {
  const int now = Time::frameCount();
  auto& pending = Pending();
  // Moves the due loads to the front and keeps the starting order in both groups. In frame 5,
  // loads started in frames 4, 5, 4 split into 4, 4 (due) and 5 (kept).
  auto later = std::stable_partition(pending.begin(), pending.end(), [now](const PendingLoad& p) { return p.frame != now; });
  // Taken out of the queue before any of them runs: a finish step may start another load, and that
  // push_back could invalidate iterators into Pending().
  std::vector<PendingLoad> due(std::make_move_iterator(pending.begin()), std::make_move_iterator(later));
  pending.erase(pending.begin(), later);
  for (auto& p : due) {
    try {
      p.finish();
    } catch (const std::exception& e) {  // the rest still complete
      Debug::LogException(e);
    }
  }
}

// Registers at most one hook per Player. With no current Player nothing is registered and the load
// stays queued.
void EnsureHook() {
  if (!HookToken().expired()) return;
  Player* player = Player::Current();
  if (!player) return;
  auto token = std::make_shared<char>();
  HookToken() = token;
  // The hook's capture is the only lasting owner of the token, so the weak pointer expires exactly
  // when the hook is dropped.
  player->AddRenderHook([token] { CompleteDueLoads(); });
}

void Schedule(std::function<void()> finish) {
  Pending().push_back({Time::frameCount(), std::move(finish)});
  EnsureHook();
}

}  // namespace

// --- loading ------------------------------------------------------------------

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path, std::uint32_t crc, std::uint64_t offset) {
  return std::make_shared<AssetBundle>(FileName(path), ReadChecked(path, crc, offset));
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path, std::uint32_t crc,
                                                                         std::uint64_t offset) {
  auto request = std::make_shared<AssetBundleCreateRequest>();
  // The worker gets its own copies of the arguments, since the caller's path may be gone by then.
  // The future is shared because std::function needs a copyable callable and std::future can only
  // be moved.
  std::shared_future<DataPtr> data = Workers().Submit([path, crc, offset] { return ReadChecked(path, crc, offset); }).share();
  Schedule([request, data, path] {
    try {
      // get() waits if the worker is still busy, so the request completes in this step however
      // long the read takes. It also rethrows what ReadChecked() threw, which brings worker
      // failures to the handlers below.
      request->bundle_ = std::make_shared<AssetBundle>(FileName(path), data.get());
    } catch (const MissingBundleError& e) {
      // A missing bundle is only a warning in the log; the other failures are errors.
      request->error_ = e.what();
      Debug::LogWarning(request->error_);
    } catch (const std::exception& e) {
      request->error_ = e.what();
      Debug::LogError(request->error_);
    }
    // Comes last and on failure too, so a completed request already holds its bundle or its error.
    EngineAccess::Complete(*request);
  });
  return request;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::span<const std::uint8_t> bytes, std::string name) {
  // Check() needs the name for its messages, so it runs in its own statement before the name is
  // moved away.
  DataPtr data = Check(bytes, name, 0);
  return std::make_shared<AssetBundle>(std::move(name), std::move(data));
}

// `data` must not be null. instances_ is sized through data_, not the moved-from parameter, which
// relies on data_ being declared first in the class.
AssetBundle::AssetBundle(std::string name, std::shared_ptr<const Data> data)
    : Object(std::move(name)), data_(std::move(data)), instances_(data_->contents.entries.size()) {}

// --- queries ------------------------------------------------------------------

bool AssetBundle::isStreamedSceneAssetBundle() const { return data_ && data_->contents.streamedScene; }

// Two passes, so a full stored name beats a short one wherever it stands: with entries
// "a/ship.png" and "ship", looking up "ship" gives 1, not 0.
int AssetBundle::Find(std::string_view name) const {
  if (!data_) return -1;
  const auto& entries = data_->contents.entries;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].name == name) return static_cast<int>(i);
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (AssetName(entries[i].name) == name) return static_cast<int>(i);
  return -1;
}

bool AssetBundle::Contains(std::string_view name) const { return Find(name) >= 0; }

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> out;
  if (!data_) return out;
  // Whatever is not a scene counts as an asset, so manifests are listed too.
  for (const auto& e : data_->contents.entries)
    if (e.kind != BundleEntryKind::Scene) out.push_back(e.name);
  return out;
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
  std::vector<std::string> out;
  if (!data_) return out;
  for (const auto& e : data_->contents.entries)
    if (e.kind == BundleEntryKind::Scene) out.push_back(e.name);
  return out;
}

// --- assets -------------------------------------------------------------------

void AssetBundle::CheckAssetsLoadable() const {
  // Has to come first, as the next test reads through data_.
  if (!data_) throw std::logic_error("the asset bundle '" + name() + "' has been unloaded");
  if (data_->contents.streamedScene)
    throw std::logic_error("cannot load assets from the streamed-scene bundle '" + name() + "'");
}

// Callers run CheckAssetsLoadable() first and pass a valid index. Manifests reuse the records
// parsed by Check(); other entries become a TextAsset with its own copy of the bytes, so an asset
// can outlive the bundle's data.
std::shared_ptr<Object> AssetBundle::Instance(std::size_t entry) {
  if (instances_[entry]) return instances_[entry];
  const BundleEntry& e = data_->contents.entries[entry];
  if (e.kind == BundleEntryKind::Manifest)
    instances_[entry] = std::make_shared<AssetBundleManifest>(data_->manifests[entry]);
  else
    instances_[entry] = std::make_shared<TextAsset>(AssetName(e.name), e.data);
  return instances_[entry];
}

std::shared_ptr<Object> AssetBundle::LoadAsset(std::string_view name) {
  CheckAssetsLoadable();
  int i = Find(name);
  if (i < 0) throw std::out_of_range("the asset bundle '" + this->name() + "' has no asset '" + std::string(name) + "'");
  return Instance(static_cast<std::size_t>(i));
}

std::shared_ptr<Object> AssetBundle::LoadAsset(std::string_view name, const AssetType& type) {
  // The asset is made and cached even if the type then turns it away. An unknown name still
  // throws; null means only a wrong type.
  auto asset = LoadAsset(name);
  return type.Matches(*asset) ? asset : nullptr;
}

std::vector<std::shared_ptr<Object>> AssetBundle::LoadAllAssets(const AssetType* type) {
  CheckAssetsLoadable();
  std::vector<std::shared_ptr<Object>> out;
  for (std::size_t i = 0; i < instances_.size(); ++i) {
    auto asset = Instance(i);
    if (!type || type->Matches(*asset)) out.push_back(std::move(asset));
  }
  return out;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAllAssetsAsync(const AssetType* type) {
  // Checked here as well, so an unusable bundle throws to the caller at once and not inside the
  // render hook.
  CheckAssetsLoadable();
  auto request = std::make_shared<AssetBundleRequest>();
  // Keeps the bundle object alive until the request finishes. The filter is copied below for the
  // same reason: the caller's AssetType may be gone by then.
  auto self = std::static_pointer_cast<AssetBundle>(shared_from_this());
  std::optional<AssetType> filter = type ? std::optional<AssetType>(*type) : std::nullopt;
  Schedule([request, self, filter] {
    // Unload() may have run since the start, and LoadAllAssets() would then throw; the request
    // completes with an empty list instead.
    if (!self->unloaded()) request->assets_ = self->LoadAllAssets(filter ? &*filter : nullptr);
    EngineAccess::Complete(*request);
  });
  return request;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (!data_) return;
  // The assets are set aside and the bundle emptied before anything is destroyed, so the bundle
  // already reads as unloaded during the Destroy() calls. The clear() is there because a
  // moved-from vector has no guaranteed content.
  auto taken = std::move(instances_);
  data_.reset();
  instances_.clear();
  if (unloadAllLoadedObjects)
    for (const auto& asset : taken)
      if (asset) Object::Destroy(asset);
  Object::Destroy(shared_from_this());
}

// Releases the contents when the bundle is destroyed without Unload(); after Unload() there is
// nothing left to drop. Assets are only let go here, not destroyed.
void AssetBundle::DestroyNow() {
  data_.reset();
  instances_.clear();
  Object::DestroyNow();
}

}  // namespace kvl::engine
