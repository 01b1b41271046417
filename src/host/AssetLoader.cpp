/*
 * Picks the file that holds a bundle, starts its load past the filler prefix, and then advances
 * the work each time a script reads the assets. LoadAsync leaves a create request, the poll turns
 * the finished bundle into an asset request, and Destroy drops both. The two request pointers are
 * the loader's state, so their being null or done decides what the next call does. The platform
 * manifest takes a separate, blocking path that touches no loader.
 */
#include "host/AssetLoader.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "core/EncryptUtil.h"
#include "host/Config.h"
#include "platform/engine/Application.h"

namespace kvl {

namespace {

bool FileExists(const std::string& path) {
  // The error_code overload reports a failed lookup as false instead of throwing, so an unreadable
  // path falls through to the fallback.
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// The stored copy of `path`: downloaded first, packaged as the fallback.
std::string ChooseFile(const std::string& path, bool exRes) {
  if (exRes) {
    if (FileExists(Config::ExResPath + path)) return Config::ExResPath + path;
    // ContentLayout sets StreamingExAssetsPath only while UseExRes is off, the same case in which
    // it is read here.
    return Config::UseExRes ? std::string() : Config::StreamingExAssetsPath + path;
  }
  if (FileExists(Config::ResPath + path)) return Config::ResPath + path;
  return Config::StreamingAssetsPath + path;
}

void UnloadOnArrival(engine::AssetBundleCreateRequest& request, bool unloadAllLoadedObjects) {
  // The flag is captured by value and the request comes in as the argument, so the hook needs
  // nothing from the loader, which may be gone when it runs.
  request.AddCompletedHook([unloadAllLoadedObjects](engine::AsyncOperation& op) {
    if (const auto& bundle = static_cast<engine::AssetBundleCreateRequest&>(op).assetBundle())
      bundle->Unload(unloadAllLoadedObjects);
  });
}

}  // namespace

void AssetLoader::LoadAsync(const std::string& path, std::optional<engine::AssetType> type, bool /*UseAssetBundle*/,
                            bool exRes) {
  this->path = path;
  this->type = std::move(type);
  // Clears the failure of an earlier load, which would otherwise still be readable during this
  // one.
  error.reset();
  const std::string file = ChooseFile(path, exRes);
  // The filler length follows the bundle's own name, wherever the copy lies.
  const int offset = EncryptUtil::BundlePrefixLength(path, EncryptUtil::BundleModulus());
  assetBundleCreateRequest = engine::AssetBundle::LoadFromFileAsync(file, 0, static_cast<std::uint64_t>(offset));
}

std::optional<AssetLoader::Assets> AssetLoader::assets() {
  // Idle, failed and pending loads all answer none here; a script tells failure apart by `error`.
  if (!assetBundleCreateRequest || !assetBundleCreateRequest->isDone()) return std::nullopt;
  const auto bundle = assetBundleCreateRequest->assetBundle();
  // A bundle that was unloaded elsewhere counts as a failed load as well.
  if (!bundle || bundle->unloaded()) {
    error = kNoBundleError;
    assetBundleCreateRequest.reset();
    return std::nullopt;
  }
  // The asset load is started once, by the first poll that finds the bundle; later polls only
  // check it.
  if (!assetBundleRequest) {
    if (bundle->isStreamedSceneAssetBundle()) return Assets{bundle};
    assetBundleRequest = bundle->LoadAllAssetsAsync(type ? &*type : nullptr);
  }
  if (!assetBundleRequest->isDone()) return std::nullopt;
  return assetBundleRequest->allAssets();
}

void AssetLoader::Destroy(bool unloadAllLoadedObjects) {
  if (assetBundleCreateRequest) {
    // A pending request has no bundle to unload yet, so the work is left to a hook before the
    // pointer is dropped.
    if (!assetBundleCreateRequest->isDone()) UnloadOnArrival(*assetBundleCreateRequest, unloadAllLoadedObjects);
    else if (const auto& bundle = assetBundleCreateRequest->assetBundle()) bundle->Unload(unloadAllLoadedObjects);
    assetBundleCreateRequest.reset();
  }
  assetBundleRequest.reset();
}

std::string AssetLoader::PlatformManifestName() {
  switch (engine::Application::platform()) {
    case engine::RuntimePlatform::Android: return "Android";
    case engine::RuntimePlatform::IPhonePlayer: return "IOS";
    default: return "Window";
  }
}

std::shared_ptr<engine::AssetBundleManifest> AssetLoader::LoadAssetBundleManifest() {
  const auto bundle = engine::AssetBundle::LoadFromFile(Config::ResPath + "/" + PlatformManifestName());
  // Unloads on every way out, the early return and the throw included. Passing false keeps the
  // loaded objects, so the returned manifest stays usable.
  struct UnloadAtExit {
    engine::AssetBundle& b;
    ~UnloadAtExit() { b.Unload(false); }
  } unload{*bundle};
  const char* name = engine::AssetBundleManifest::kAssetName;
  if (!bundle->Contains(name)) return nullptr;
  auto asset = bundle->LoadAsset(name);
  auto manifest = std::dynamic_pointer_cast<engine::AssetBundleManifest>(asset);
  if (!manifest)
    throw std::runtime_error(std::string("cannot cast the asset '") + name + "' of bundle '" + bundle->name() + "' (" +
                             asset->TypeName() + ") to AssetBundleManifest");
  return manifest;
}

}  // namespace kvl
