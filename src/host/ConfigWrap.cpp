/*
 * Exposes the host settings to Lua as static variables of one class table. Getters and setters
 * work on the same static members that the C++ code reads, so a script's write takes effect at the
 * next read, for instance in the next AssetLoader::LoadAsync. No setter recomputes values derived
 * from the one it changes.
 */
#include "host/ConfigWrap.h"

#include "host/Config.h"
#include "platform/lua_engine/Bind.h"

namespace kvl {

void ConfigWrap::Register(lua::LuaState& state) {
  using namespace lua;
  Registrar r(state);
  r.BeginClass<Config>("Config");
  r.RegFunction("New", Constructors<Config, New<>>);
  r.RegVar("VersionCode", StaticGetter<&Config::VersionCode>, StaticSetter<&Config::VersionCode>);
  r.RegVar("LuaEncrypt", StaticGetter<&Config::LuaEncrypt>, StaticSetter<&Config::LuaEncrypt>);
  r.RegVar("ResVersionCode", StaticGetter<&Config::ResVersionCode>, StaticSetter<&Config::ResVersionCode>);
  r.RegVar("platform", StaticGetter<&Config::platform>, StaticSetter<&Config::platform>);
  r.RegVar("channel", StaticGetter<&Config::channel>, StaticSetter<&Config::channel>);
  // AssetLoader reads this flag on each ex-resource load, but the folders chosen by it change only
  // when ContentLayout::Apply runs.
  r.RegVar("UseExRes", StaticGetter<&Config::UseExRes>, StaticSetter<&Config::UseExRes>);
  r.RegVar("InstallTimeZip", StaticGetter<&Config::InstallTimeZip>, StaticSetter<&Config::InstallTimeZip>);
  r.RegVar("ABUseManifestHash", StaticGetter<&Config::ABUseManifestHash>, StaticSetter<&Config::ABUseManifestHash>);
  r.RegVar("ExResPath", StaticGetter<&Config::ExResPath>, StaticSetter<&Config::ExResPath>);
  // Loads join this text and the bundle path without a separator, so a script that writes it must
  // keep the trailing slash. The Lua resource folder derived from it stays as it was.
  r.RegVar("ResPath", StaticGetter<&Config::ResPath>, StaticSetter<&Config::ResPath>);
  r.RegVar("DataPath", StaticGetter<&Config::DataPath>, StaticSetter<&Config::DataPath>);
  r.RegVar("ResUrl", StaticGetter<&Config::ResUrl>, StaticSetter<&Config::ResUrl>);
  r.RegVar("ExResUrl", StaticGetter<&Config::ExResUrl>, StaticSetter<&Config::ExResUrl>);
  r.RegVar("VersionZipUrl", StaticGetter<&Config::VersionZipUrl>, StaticSetter<&Config::VersionZipUrl>);
  r.RegVar("Lan", StaticGetter<&Config::Lan>, StaticSetter<&Config::Lan>);
  // Writing this changes the flag alone; the download bases keep their old values until
  // ContentLayout::ApplyDownloadBases runs again.
  r.RegVar("LocalNet", StaticGetter<&Config::LocalNet>, StaticSetter<&Config::LocalNet>);
  r.RegVar("StreamingAssetsPath", StaticGetter<&Config::StreamingAssetsPath>,
           StaticSetter<&Config::StreamingAssetsPath>);
  r.RegVar("StreamingExAssetsPath", StaticGetter<&Config::StreamingExAssetsPath>,
           StaticSetter<&Config::StreamingExAssetsPath>);
  r.RegVar("PlayGameTime", StaticGetter<&Config::PlayGameTime>, StaticSetter<&Config::PlayGameTime>);
  // Bound through a function pair because the field behind it is private.
  r.RegVar("UseAssetBundle", StaticGetter<&Config::UseAssetBundle>, StaticSetter<&Config::set_UseAssetBundle>);
  r.EndClass();
}

}  // namespace kvl
