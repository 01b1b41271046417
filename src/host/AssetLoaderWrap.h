#pragma once
// Script binding of AssetLoader: the global class table with New(), LoadAsync (exactly
// four arguments), the static LoadAssetBundleManifest, Destroy with an optional flag,
// and the variables, `assets` read-only (reading it is the poll).
namespace kvl {

namespace lua {
class LuaState;
}

class AssetLoaderWrap {
 public:
  // Registers into the open module (the global table).
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
