#include "core/GameUtilWrap.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "core/GameUtil.h"
#include "core/JsonValueWrap.h"
#include "platform/base/Callback.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/SpriteAtlas.h"
#include "platform/engine/Texture2D.h"
#include "platform/lua_engine/Bind.h"
#include "platform/sdk/Android.h"

namespace kvl {

namespace {

using lua::ByteArray;
using lua::LuaFunction;

// A byte buffer left out (nil) is a null argument, as for the native callers.
std::span<const uint8_t> Buffer(const ByteArray& a, const char* what) {
  if (!a) throw std::invalid_argument(std::string(what) + " is null");
  return *a;
}

std::string MD5Bytes(ByteArray data, int offset) { return GameUtil::MD5Bytes(Buffer(data, "MD5Bytes: data"), offset); }
std::string BytesToString(ByteArray bytes) { return GameUtil::BytesToString(Buffer(bytes, "BytesToString: bytes")); }
std::vector<uint8_t> CompressBytes(ByteArray data) {
  return GameUtil::CompressBytes(Buffer(data, "CompressBytes: data"));
}
std::vector<uint8_t> DecompressBytes(ByteArray buffer) {
  return GameUtil::DecompressBytes(Buffer(buffer, "DecompressBytes: buffer"));
}

// Absent texts.  A text parameter given nil is refused with an argument error unless
// the member says what a missing text does; these do.
// Compress and Decompress refuse a missing text as they refuse an empty one.
std::string Compress(const std::optional<std::string>& content) { return GameUtil::Compress(content.value_or("")); }
std::string Decompress(const std::optional<std::string>& compressed) {
  return GameUtil::Decompress(compressed.value_or(""));
}
// A missing path fails as every other failure to open the file does.
std::string MD5File(const std::optional<std::string>& filePath) {
  if (!filePath) throw std::runtime_error("md5file() fail, error:the path is absent");
  return GameUtil::MD5File(*filePath);
}
// The tag of any path, a missing one included, is the empty text.
std::string GetAssetBundleTag(const std::optional<std::string>&) { return GameUtil::GetAssetBundleTag({}); }
// A missing text yields nothing (nil).
JsonValue StrToJson(const std::optional<std::string>& str) {
  if (!str) return nullptr;
  return GameUtil::StrToJson(*str);
}

// The build-settings record has no script class; the player never loads one.
lua::Value GetBuildSettingAsset() {
  if (GameUtil::GetBuildSettingAsset()) throw std::logic_error("GetBuildSettingAsset: unexpected record");
  return {};
}

// Callbacks take nil, a Lua function or a callback object of their type.
void SpriteAtlasBack(const base::Action<std::shared_ptr<engine::SpriteAtlas>>& action,
                     std::shared_ptr<engine::SpriteAtlas> spriteAtlas) {
  GameUtil::SpriteAtlasBack(action, std::move(spriteAtlas));
}
void CaptureScreen(const base::Action<std::shared_ptr<engine::Texture2D>>& complete) {
  GameUtil::CaptureScreen(complete);
}
void Test(const base::Action<>& complete) { GameUtil::Test(complete); }

}  // namespace

void GameUtilWrap::Register(lua::LuaState& state) {
  using namespace lua;
  Registrar r(state);
  r.BeginClass<GameUtil, engine::ScriptComponent>("GameUtil");
  r.RegFunction("Compress", Function<GameUtil, &Compress>);
  r.RegFunction("Decompress", Function<GameUtil, &Decompress>);
  r.RegFunction("SpriteAtlasBack", Function<GameUtil, &SpriteAtlasBack>);
  r.RegFunction("SpriteAtlasGetSprites", Function<GameUtil, &GameUtil::SpriteAtlasGetSprites>);
  r.RegFunction("GetetDeviceName", Function<GameUtil, &GameUtil::GetetDeviceName>);
  r.RegFunction("ExecuteBat", Overloads<GameUtil, Fn<&GameUtil::ExecuteBat, true>>);
  r.RegFunction("GetetDeviceUID", Function<GameUtil, &GameUtil::GetetDeviceUID>);
  r.RegFunction("CaptureScreen", Function<GameUtil, &CaptureScreen>);
  r.RegFunction("MD5", Function<GameUtil, &GameUtil::MD5>);
  r.RegFunction("MD5Bytes", Overloads<GameUtil, Fn<&MD5Bytes, 0>>);
  r.RegFunction("MD5ToInt", Function<GameUtil, &GameUtil::MD5ToInt>);
  r.RegFunction("StringToBytes", Function<GameUtil, &GameUtil::StringToBytes>);
  r.RegFunction("BytesToString", Function<GameUtil, &BytesToString>);
  r.RegFunction("MD5File", Function<GameUtil, &MD5File>);
  r.RegFunction("EncryptString", Function<GameUtil, &GameUtil::EncryptString>);
  r.RegFunction("DecryptString", Function<GameUtil, &GameUtil::DecryptString>);
  r.RegFunction("Encode", Function<GameUtil, &GameUtil::Encode>);
  r.RegFunction("Decode", Function<GameUtil, &GameUtil::Decode>);
  r.RegFunction("CompressBytes", Function<GameUtil, &CompressBytes>);
  r.RegFunction("DecompressBytes", Function<GameUtil, &DecompressBytes>);
  r.RegFunction("CreateDirectory", Function<GameUtil, &GameUtil::CreateDirectory>);
  r.RegFunction("IsPointerOverUIObject", Function<GameUtil, &GameUtil::IsPointerOverUIObject>);
  r.RegFunction("DeleteFile", Function<GameUtil, &GameUtil::DeleteFile>);
  r.RegFunction("Quit", Function<GameUtil, &GameUtil::Quit>);
  r.RegFunction("SetLog", Function<GameUtil, &GameUtil::SetLog>);
  r.RegFunction("GetAssetBundleTag", Function<GameUtil, &GetAssetBundleTag>);
  r.RegFunction("GetCurrentActivity", Function<GameUtil, &GameUtil::GetCurrentActivity>);
  r.RegFunction("GetBuildSettingAsset", Function<GameUtil, &GetBuildSettingAsset>);
  r.RegFunction("StrToJson", Function<GameUtil, &StrToJson>);
  r.RegFunction("Plat_NotificationIsOpen", Function<GameUtil, &GameUtil::Plat_NotificationIsOpen>);
  r.RegFunction("Plat_RequestTracking", Function<GameUtil, &GameUtil::Plat_RequestTracking>);
  r.RegFunction("EmitParams", Function<GameUtil, &GameUtil::EmitParams>);
  if (rtlMembers) rtlMembers(r);
  r.RegFunction("HavePackage", Function<GameUtil, &GameUtil::HavePackage>);
  r.RegFunction("installApk", Function<GameUtil, &GameUtil::installApk>);
  r.RegFunction("CheckFreeSpace", Overloads<GameUtil, Fn<&GameUtil::CheckFreeSpace, 100000000>>);
  r.RegFunction("OpenDir", Function<GameUtil, &GameUtil::OpenDir>);
  r.RegFunction("Test", Function<GameUtil, &Test>);
  r.RegFunction("GetCurrentProcessCount", Function<GameUtil, &GameUtil::GetCurrentProcessCount>);
  r.RegVar("Raycaster", StaticGetter<&GameUtil::Raycaster>, StaticSetter<&GameUtil::set_Raycaster>);
  r.EndClass();
}

}  // namespace kvl
