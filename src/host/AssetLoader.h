#pragma once
// A script's handle on one asset bundle: loads it asynchronously from the resource or
// ex-resource folder (falling back to the packaged content), past its prefix filler, and
// hands out its assets to a script that polls `assets` every frame.  Main thread only.
//
// States: idle, loading (create request pending), failed (`error` set, no request),
// loaded, loading assets, done (every read returns the assets), released (Destroy).
// LoadAsync again replaces path, type and request without releasing an earlier bundle.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/AssetBundle.h"

namespace kvl {

class AssetLoader {
 public:
  using Assets = std::vector<std::shared_ptr<engine::Object>>;

  // The text `error` takes when the bundle load ended without a bundle.
  static constexpr const char* kNoBundleError = "assetBundleCreateRequest isDone, no  assetBundle!";

  AssetLoader() = default;

  std::shared_ptr<engine::AssetBundleCreateRequest> assetBundleCreateRequest;
  std::shared_ptr<engine::AssetBundleRequest> assetBundleRequest;
  std::string path;
  std::optional<engine::AssetType> type;  // none: every asset
  std::optional<std::string> error;

  // Starts loading `path` (relative to the content folders).  `UseAssetBundle` is
  // accepted and ignored.  The file is Config::ExResPath + path (exRes) or
  // Config::ResPath + path when it exists, else the packaged copy under
  // StreamingExAssetsPath or StreamingAssetsPath; a missing ex-resource while
  // Config::UseExRes is set loads from the empty path and fails.  The file is opened at
  // the prefix length of path's last component.
  void LoadAsync(const std::string& path, std::optional<engine::AssetType> type, bool UseAssetBundle, bool exRes);

  // The poll: none until the bundle and its assets are loaded, then every asset (of
  // `type`), or for a streamed-scene bundle a one-element array holding the bundle.
  // A load that ended without a bundle sets `error` and forgets the request.
  std::optional<Assets> assets();

  // Unloads the bundle (and the assets taken from it when asked) and forgets both
  // requests.  A bundle still loading is unloaded when it arrives.
  void Destroy(bool unloadAllLoadedObjects = false);

  // The platform manifest: the bundle Config::ResPath + "/" + PlatformManifestName(),
  // read at once from offset 0, its asset "AssetBundleManifest"; the bundle is unloaded
  // and the manifest kept.  Null when the bundle has no such asset.  Throws BundleError
  // when the bundle cannot be read and std::runtime_error for an asset of another type.
  static std::shared_ptr<engine::AssetBundleManifest> LoadAssetBundleManifest();
  // "Android", "IOS" or "Window", by the engine's platform.
  static std::string PlatformManifestName();
};

}  // namespace kvl
