/*
 * Binds AssetLoader to Lua and translates between script type objects and the engine's asset
 * filter. A type given to LoadAsync or written to `type` becomes an AssetType with a name, a test
 * function and the C++ type; reading `type` uses that C++ type to find the script class again. The
 * remaining members are bound directly.
 */
#include "host/AssetLoaderWrap.h"

#include "host/AssetLoader.h"
#include "platform/lua_engine/Bind.h"

namespace kvl {

namespace {

// Is `o` of the class `target` or of one whose script-base chain reaches it?
bool IsOfClass(const engine::Object& o, const lua::ClassInfo& target) {
  // Whatever is passed in is already an engine object, so this target needs no walk.
  if (&target == &lua::Class<engine::Object>()) return true;
  auto at = lua::Class<engine::Object>().resolve(const_cast<engine::Object*>(&o));
  // Walks from the object's own class towards the root: a class two steps below the target matches
  // on the third pass, and running off the end means no match.
  for (const lua::ClassInfo* c = at.info; c; c = c->base())
    if (c == &target) return true;
  return false;
}

std::optional<engine::AssetType> ToAssetType(const lua::TypeObject* type) {
  if (!type) return std::nullopt;
  const lua::ClassInfo* target = &type->info();
  // The test captures the class record, not the script's type object, so that record must outlive
  // the loader that stores the filter.
  return engine::AssetType{type->FullName(), [target](const engine::Object& o) { return IsOfClass(o, *target); },
                           &target->type()};
}

void LoadAsync(AssetLoader& self, std::string path, std::shared_ptr<lua::TypeObject> type, bool UseAssetBundle,
               bool exRes) {
  self.LoadAsync(path, ToAssetType(type.get()), UseAssetBundle, exRes);
}

std::shared_ptr<lua::TypeObject> TypeOf(const AssetLoader& self) {
  // Nil results when no type is set, when it carries no C++ type, or when that type has no
  // registered class.
  const lua::ClassInfo* info = self.type && self.type->cppType ? lua::detail::FindClass(*self.type->cppType) : nullptr;
  return info ? lua::TypeObject::Of(*info) : nullptr;
}

void SetTypeOf(AssetLoader& self, std::shared_ptr<lua::TypeObject> type) { self.type = ToAssetType(type.get()); }

}  // namespace

void AssetLoaderWrap::Register(lua::LuaState& state) {
  using namespace lua;
  Registrar r(state);
  r.BeginClass<AssetLoader>("AssetLoader");
  r.RegFunction("LoadAsync", SelfFunction<AssetLoader, &LoadAsync>);
  r.RegFunction("LoadAssetBundleManifest", Function<AssetLoader, &AssetLoader::LoadAssetBundleManifest>);
  r.RegFunction("Destroy", Overloads<AssetLoader, Fn<&AssetLoader::Destroy, false>>);
  r.RegFunction("New", Constructors<AssetLoader, New<>>);
  r.RegVar("assetBundleCreateRequest", Getter<AssetLoader, &AssetLoader::assetBundleCreateRequest>,
           Setter<AssetLoader, &AssetLoader::assetBundleCreateRequest>);
  r.RegVar("assetBundleRequest", Getter<AssetLoader, &AssetLoader::assetBundleRequest>,
           Setter<AssetLoader, &AssetLoader::assetBundleRequest>);
  r.RegVar("path", Getter<AssetLoader, &AssetLoader::path>, Setter<AssetLoader, &AssetLoader::path>);
  r.RegVar("type", Getter<AssetLoader, &TypeOf>, Setter<AssetLoader, &SetTypeOf>);
  r.RegVar("error", Getter<AssetLoader, &AssetLoader::error>, Setter<AssetLoader, &AssetLoader::error>);
  // Registered with a getter alone; each read runs the poll and may start the asset load.
  r.RegVar("assets", Getter<AssetLoader, &AssetLoader::assets>);
  r.EndClass();
}

}  // namespace kvl
