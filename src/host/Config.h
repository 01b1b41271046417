#pragma once
// The host's static settings.  Defaults are compiled in; the boot fills the paths and
// download bases, and scripts read and write every field through the binding.
#include <string>

namespace kvl {

struct Config {
  Config() = default;

  static inline int VersionCode = 142;
  static inline bool LuaEncrypt = true;
  static inline int ResVersionCode = 0;
  static inline std::string platform = "_main";
  static inline std::string channel;
  static inline bool UseExRes = true;
  static inline bool InstallTimeZip = false;
  static inline bool ABUseManifestHash = true;
  static inline std::string ExResPath;
  static inline std::string ResPath;
  static inline std::string DataPath;
  static inline std::string ResUrl;
  static inline std::string ExResUrl;
  static inline std::string VersionZipUrl;
  static inline std::string Lan = "Zh_tw";
  static inline bool LocalNet = false;
  static inline std::string StreamingAssetsPath;
  static inline std::string StreamingExAssetsPath;
  static inline int PlayGameTime = 0;

  // Bundle mode.
  static bool UseAssetBundle() { return useAssetBundle_; }
  static void set_UseAssetBundle(bool v) { useAssetBundle_ = v; }

  // Restores every compiled-in default (tests; a process never resets itself).
  static void Reset();

 private:
  static inline bool useAssetBundle_ = false;
};

// The four server roots, each ending with "/".  Settings ASSET_BUNDLE_ROOT,
// OBJECT_STORAGE_ROOT, NOTICE_ROOT and ERROR_COLLECT_ROOT; defaults on loopback.
struct ServerRoots {
  static std::string AssetBundle();
  static std::string ObjectStorage();
  static std::string Notice();
  static std::string ErrorCollect();
};

}  // namespace kvl
