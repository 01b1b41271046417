#include "host/AssetLoaderWrap.h"

#include "host/AssetLoader.h"
#include "platform/lua_engine/Bind.h"

namespace kvl {

namespace {

using Assets = AssetLoader::Assets;

// Is `o` of the class `target` or of one whose script-base chain reaches it?
bool IsOfClass(const engine::Object& o, const lua::ClassInfo& target) {
  if (&target == &lua::Class<engine::Object>()) return true;
  auto at = lua::Class<engine::Object>().resolve(const_cast<engine::Object*>(&o));
  for (const lua::ClassInfo* c = at.info; c; c = c->base())
    if (c == &target) return true;
  return false;
}

std::optional<engine::AssetType> ToAssetType(const lua::TypeObject* type) {
  if (!type) return std::nullopt;
  const lua::ClassInfo* target = &type->info();
  return engine::AssetType{type->FullName(), [target](const engine::Object& o) { return IsOfClass(o, *target); },
                           &target->type()};
}

void LoadAsync(AssetLoader& self, std::string path, std::shared_ptr<lua::TypeObject> type, bool UseAssetBundle,
               bool exRes) {
  self.LoadAsync(path, ToAssetType(type.get()), UseAssetBundle, exRes);
}

int GetType(lua_State* L) {
  AssetLoader* self = lua::detail::ReadVarSelf<AssetLoader>(L, 2);
  const lua::ClassInfo* info =
      self->type && self->type->cppType ? lua::detail::FindClass(*self->type->cppType) : nullptr;
  if (info) lua::PushObject(L, lua::TypeObject::Of(*info));
  else lua_pushnil(L);
  return 1;
}

int SetType(lua_State* L) {
  AssetLoader* self = lua::detail::ReadVarSelf<AssetLoader>(L, 2);
  self->type = ToAssetType(lua::Arg<std::shared_ptr<lua::TypeObject>>::Read(L, 3).get());
  return 0;
}

int GetError(lua_State* L) {
  AssetLoader* self = lua::detail::ReadVarSelf<AssetLoader>(L, 2);
  if (self->error) lua::Arg<std::string>::Push(L, *self->error);
  else lua_pushnil(L);
  return 1;
}

int SetError(lua_State* L) {
  AssetLoader* self = lua::detail::ReadVarSelf<AssetLoader>(L, 2);
  if (lua_isnil(L, 3)) self->error.reset();
  else self->error = lua::Arg<std::string>::Read(L, 3);
  return 0;
}

int GetAssets(lua_State* L) {
  AssetLoader* self = lua::detail::ReadVarSelf<AssetLoader>(L, 2);
  std::optional<Assets> assets = self->assets();
  if (assets) lua::Arg<Assets>::Push(L, *assets);
  else lua_pushnil(L);
  return 1;
}

}  // namespace

void AssetLoaderWrap::Register(lua::LuaState& state) {
  using namespace lua;
  Registrar r(state);
  r.BeginClass<AssetLoader>("AssetLoader");
  r.RegFunction("LoadAsync", SelfFunction<AssetLoader, &LoadAsync>);
  r.RegFunction("LoadAssetBundleManifest", Function<AssetLoader, &AssetLoader::LoadAssetBundleManifest>);
  r.RegFunction("Destroy", Overloads<AssetLoader, Fn<&AssetLoader::Destroy, false>>);
  r.RegFunction("New", Constructors<AssetLoader, New<>>);
  r.RegFunction("__tostring", ObjectToString);
  r.RegVar("assetBundleCreateRequest", Getter<AssetLoader, &AssetLoader::assetBundleCreateRequest>,
           Setter<AssetLoader, &AssetLoader::assetBundleCreateRequest>);
  r.RegVar("assetBundleRequest", Getter<AssetLoader, &AssetLoader::assetBundleRequest>,
           Setter<AssetLoader, &AssetLoader::assetBundleRequest>);
  r.RegVar("path", Getter<AssetLoader, &AssetLoader::path>, Setter<AssetLoader, &AssetLoader::path>);
  r.RegVar("type", Guarded<&GetType>, Guarded<&SetType>);
  r.RegVar("error", Guarded<&GetError>, Guarded<&SetError>);
  r.RegVar("assets", Guarded<&GetAssets>);
  r.EndClass();
}

}  // namespace kvl
