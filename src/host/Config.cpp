/*
 * Restores the host settings to their defaults and reads the server roots from named settings with
 * a fallback.
 */
#include "host/Config.h"

#include "platform/base/Settings.h"

namespace kvl {

// These values repeat the initialisers in Config.h, so a changed default or a new field must be
// entered in both places.
void Config::Reset() {
  VersionCode = 142;
  LuaEncrypt = true;
  ResVersionCode = 0;
  platform = "_main";
  channel.clear();
  UseExRes = true;
  InstallTimeZip = false;
  ABUseManifestHash = true;
  ExResPath.clear();
  ResPath.clear();
  DataPath.clear();
  ResUrl.clear();
  ExResUrl.clear();
  VersionZipUrl.clear();
  Lan = "Zh_tw";
  LocalNet = false;
  StreamingAssetsPath.clear();
  StreamingExAssetsPath.clear();
  PlayGameTime = 0;
  useAssetBundle_ = false;
}

namespace {
std::string Root(const char* name, const char* fallback) {
  std::string r = base::SettingText(name, fallback);
  // Callers append relative paths directly: "abc" becomes "abc/", "abc/" stays as it is, and an
  // empty setting becomes "/".
  if (r.empty() || r.back() != '/') r += '/';
  return r;
}
}  // namespace

std::string ServerRoots::AssetBundle() { return Root("ASSET_BUNDLE_ROOT", "https://127.0.0.1:8601/"); }
std::string ServerRoots::ObjectStorage() { return Root("OBJECT_STORAGE_ROOT", "https://127.0.0.1:8602/"); }
std::string ServerRoots::Notice() { return Root("NOTICE_ROOT", "https://127.0.0.1:8603/"); }
std::string ServerRoots::ErrorCollect() { return Root("ERROR_COLLECT_ROOT", "https://127.0.0.1:8604/"); }

}  // namespace kvl
