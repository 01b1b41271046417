#pragma once
// The content folders per platform, the tester files and the download bases:
// the layout step that the boot controller runs once at every creation.
#include <string>

namespace kvl {

class ContentLayout {
 public:
  // Settles every folder of Config and LuaConst for the engine's current platform,
  // the instance lock of the desktop player, the tester files "beta" and "Lan", and the
  // three download bases.  Bundle mode must be decided first.  Any other platform
  // throws "未配置平台！".
  static void Apply();

  // The download-base step alone (step 7), for the current platform and LocalNet.
  static void ApplyDownloadBases();

  // F(x): x made absolute against the current folder, slashes only, with "/" appended.
  static std::string FullFolder(const std::string& relative);
};

}  // namespace kvl
