#pragma once
// Asset bundles: files of named assets (BundleFile.h has the format), loaded from a file
// at a byte offset, at once or asynchronously.
//
// Asynchronous loads read and check the file on a worker thread and complete on the main
// thread, in the render step of a later frame than the one that started them (a load
// started between frames completes in the next frame).  Loads wait while no Player runs.
//
// Assets are made on first load and shared by later loads of the same name.  Unload
// releases the bundle (it then reads as absent) and, when asked, destroys the assets
// taken from it; otherwise they live on while referenced.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/AssetBundleManifest.h"
#include "platform/engine/BundleFile.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneManager.h"

namespace kvl::engine {

class AssetBundle;

// LoadFromFileAsync.
class AssetBundleCreateRequest : public AsyncOperation {
 public:
  // Null before the load is done and after a failed load.
  const std::shared_ptr<AssetBundle>& assetBundle() const { return bundle_; }
  // Why the load failed (also written to the log as an error); empty otherwise.
  const std::string& error() const { return error_; }

 private:
  friend class AssetBundle;
  std::shared_ptr<AssetBundle> bundle_;
  std::string error_;
};

// LoadAllAssetsAsync.
class AssetBundleRequest : public AsyncOperation {
 public:
  // The first asset, or null (also before the load is done).
  std::shared_ptr<Object> asset() const { return assets_.empty() ? nullptr : assets_.front(); }
  // Empty before the load is done, and when the bundle was unloaded meanwhile.
  const std::vector<std::shared_ptr<Object>>& allAssets() const { return assets_; }

 private:
  friend class AssetBundle;
  std::vector<std::shared_ptr<Object>> assets_;
};

class AssetBundle : public Object {
 public:
  static constexpr const char* kTypeName = "AssetBundle";

  // The bundle filling `path` from byte `offset` to its end.  `crc`, when not 0, must
  // equal the body checksum of the header.  Throws BundleError.
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path, std::uint32_t crc = 0,
                                                   std::uint64_t offset = 0);
  // As LoadFromFile, completing on a later frame; failures end the request without a
  // bundle and with an error.
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path, std::uint32_t crc = 0,
                                                                     std::uint64_t offset = 0);
  // A bundle from bytes (named `name`).  Throws BundleError.
  static std::shared_ptr<AssetBundle> LoadFromMemory(std::span<const std::uint8_t> bytes, std::string name = "memory");

  struct Data;  // the checked contents; shared with pending asset loads
  AssetBundle(std::string name, std::shared_ptr<const Data> data);
  const char* TypeName() const override { return kTypeName; }

  bool isStreamedSceneAssetBundle() const;
  // An asset (or scene) is found by its stored name, else by its asset name: the last
  // path component without extension (first match in stored order).
  bool Contains(std::string_view name) const;
  // Stored names of the assets, in stored order; empty for a streamed-scene bundle.
  std::vector<std::string> GetAllAssetNames() const;
  // Stored names of the scenes; empty for an asset bundle.
  std::vector<std::string> GetAllScenePaths() const;

  // Throws std::out_of_range for an unknown name, std::logic_error once unloaded or for a
  // streamed-scene bundle, BundleError for a corrupt asset.
  std::shared_ptr<Object> LoadAsset(std::string_view name);
  // Null when the asset is not of `type`.
  std::shared_ptr<Object> LoadAsset(std::string_view name, const AssetType& type);
  // Every asset (of `type` when given), in stored order.  Throws as LoadAsset.
  std::vector<std::shared_ptr<Object>> LoadAllAssets(const AssetType* type = nullptr);
  std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsync(const AssetType* type = nullptr);

  // Releases the bundle; with `unloadAllLoadedObjects` also destroys the assets taken
  // from it.  A second call does nothing.
  void Unload(bool unloadAllLoadedObjects);
  bool unloaded() const { return !data_; }

 protected:
  void DestroyNow() override;

 private:
  void CheckAssetsLoadable() const;
  // Index of the entry found for `name`, or -1.
  int Find(std::string_view name) const;
  std::shared_ptr<Object> Instance(std::size_t entry);

  std::shared_ptr<const Data> data_;
  std::vector<std::shared_ptr<Object>> instances_;  // per entry, made on first load
};

}  // namespace kvl::engine
