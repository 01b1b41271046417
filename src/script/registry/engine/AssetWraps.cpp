// Assets, asynchronous operations and web requests.
#include "platform/engine/Asset.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/AssetBundleManifest.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/RenderTexture.h"
#include "platform/engine/SpriteAtlas.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/WebRequest.h"
#include "platform/engine/standin/Components.h"
#include "platform/engine/standin/Networking.h"
#include "script/registry/Platform.h"

namespace kvl::registry::engine_wraps {

using namespace kvl::engine;
using namespace kvl::lua;
namespace si = kvl::engine::standin;

namespace {

std::vector<int> Triangles(Mesh& m, int subMesh) { return m.GetTriangles(subMesh); }
void SetTriangles(Mesh& m, std::vector<int> t, int subMesh) { m.SetTriangles(std::move(t), subMesh); }
std::vector<Vector3> Vertices(Mesh& m) { return m.vertices(); }
void SetVertices(Mesh& m, std::vector<Vector3> v) { m.set_vertices(std::move(v)); }
std::vector<Vector3> Normals(Mesh& m) { return m.normals(); }
void SetNormals(Mesh& m, std::vector<Vector3> v) { m.set_normals(std::move(v)); }
std::vector<Vector2> Uv(Mesh& m) { return m.uv(); }
void SetUv(Mesh& m, std::vector<Vector2> v) { m.set_uv(std::move(v)); }
std::vector<int> AllTriangles(Mesh& m) { return m.triangles(); }
void SetAllTriangles(Mesh& m, std::vector<int> t) { m.set_triangles(std::move(t)); }
std::vector<BoneWeight> BoneWeights(Mesh& m) { return m.boneWeights(); }
void SetBoneWeights(Mesh& m, std::vector<BoneWeight> w) { m.set_boneWeights(std::move(w)); }
std::vector<Matrix4x4> BindPoses(Mesh& m) { return m.bindposes(); }
void SetBindPoses(Mesh& m, std::vector<Matrix4x4> b) { m.set_bindposes(std::move(b)); }

void SetFloat(Material& m, std::string_view name, float v) { m.SetFloat(name, v); }
float GetFloat(Material& m, std::string_view name) { return m.GetFloat(name); }
void SetInt(Material& m, std::string_view name, int v) { m.SetInt(name, v); }
int GetInt(Material& m, std::string_view name) { return m.GetInt(name); }
void SetVector(Material& m, std::string_view name, Vector4 v) { m.SetVector(name, v); }
Vector4 GetVector(Material& m, std::string_view name) { return m.GetVector(name); }
void SetColor(Material& m, std::string_view name, Color c) { m.SetColor(name, c); }
Color GetColor(Material& m, std::string_view name) { return m.GetColor(name); }
bool HasProperty(Material& m, std::string_view name) { return m.HasProperty(name); }
void SetTexture(Material& m, std::string_view name, std::shared_ptr<Texture2D> t) { m.SetTexture(name, std::move(t)); }
void SetRenderTexture(Material& m, std::string_view name, std::shared_ptr<RenderTexture> t) {
  m.SetTexture(name, std::move(t));
}
std::shared_ptr<Object> GetTexture(Material& m, std::string_view name) { return m.GetTexture(name); }
std::shared_ptr<Object> MainTexture(Material& m) { return m.mainTexture(); }
std::shared_ptr<Shader> RegisterShader(std::string name, int passCount) { return Shader::Register(std::move(name), passCount); }
std::shared_ptr<Shader> ShaderOf(Material& m) { return m.shader(); }
void SetShaderOf(Material& m, std::shared_ptr<Shader> s) { m.set_shader(std::move(s)); }

std::shared_ptr<Texture2D> TextureOf(Sprite& s) { return s.texture(); }
Rect RectOf(Sprite& s) { return s.rect(); }
Vector2 PivotOf(Sprite& s) { return s.pivot(); }
// The whole texture when the rect is left out; the pivot at the centre unless given.
std::shared_ptr<Sprite> CreateSpriteAt(std::shared_ptr<Texture2D> t, Rect r, Vector2 pivot) {
  if (!t) throw std::invalid_argument("Sprite.Create: the texture is nil");
  return Sprite::Create(std::move(t), r, pivot);
}
std::shared_ptr<Sprite> CreateSprite(std::shared_ptr<Texture2D> t, Rect r) { return CreateSpriteAt(std::move(t), r, {0.5f, 0.5f}); }

std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path, uint32_t crc, uint64_t offset) {
  return AssetBundle::LoadFromFile(path, crc, offset);
}
std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path, uint32_t crc, uint64_t offset) {
  return AssetBundle::LoadFromFileAsync(path, crc, offset);
}
std::shared_ptr<Object> LoadAsset(AssetBundle& b, std::string_view name) { return b.LoadAsset(name); }
std::vector<std::shared_ptr<Object>> LoadAllAssets(AssetBundle& b) { return b.LoadAllAssets(); }
std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsync(AssetBundle& b) { return b.LoadAllAssetsAsync(); }

std::string HashText(Hash128& h) { return h.ToString(); }

std::shared_ptr<WebRequest> Get(std::string url) { return WebRequest::Get(std::move(url)); }
std::shared_ptr<WebRequest> Post(std::string url, std::map<std::string, std::string> fields) {
  WebRequest::Form form(fields.begin(), fields.end());
  return WebRequest::Post(std::move(url), std::move(form));
}
std::shared_ptr<si::WebRequestAsyncOperation> Send(std::shared_ptr<WebRequest> r) {
  r->SendWebRequest();
  return std::make_shared<si::WebRequestAsyncOperation>(r);
}
int64_t ResponseCode(WebRequest& r) { return r.responseCode(); }
std::vector<uint8_t> DownloadedData(si::DownloadHandler& d) { return d.data; }

}  // namespace

void BindMesh(LuaState& s, const Place& p) {
  ClassTable<Mesh, Object>(s, p)
      .Fn("GetTriangles", SelfFunction<Mesh, &Triangles>)
      .Fn("SetTriangles", SelfFunction<Mesh, &SetTriangles>)
      .Fn("RecalculateBounds", Function<Mesh, &Mesh::RecalculateBounds>)
      .Fn("Clear", Function<Mesh, &Mesh::Clear>)
      .Fn("New", Constructors<Mesh, New<>, New<std::string>>)
      .Meta()
      .Var<&Vertices, &SetVertices>("vertices")
      .Var<&Normals, &SetNormals>("normals")
      .Var<&Uv, &SetUv>("uv")
      .Var<&AllTriangles, &SetAllTriangles>("triangles")
      .Var<&BoneWeights, &SetBoneWeights>("boneWeights")
      .Var<&BindPoses, &SetBindPoses>("bindposes")
      .ReadOnly<&Mesh::vertexCount>("vertexCount")
      .Var<&Mesh::subMeshCount, &Mesh::set_subMeshCount>("subMeshCount")
      .Var<&Mesh::bounds>("bounds");
}

void BindMaterial(LuaState& s, const Place& p) {
  ClassTable<Material, Object>(s, p)
      .Fn("HasProperty", SelfFunction<Material, &HasProperty>)
      .Fn("SetFloat", SelfFunction<Material, &SetFloat>)
      .Fn("GetFloat", SelfFunction<Material, &GetFloat>)
      .Fn("SetInt", SelfFunction<Material, &SetInt>)
      .Fn("GetInt", SelfFunction<Material, &GetInt>)
      .Fn("SetVector", SelfFunction<Material, &SetVector>)
      .Fn("GetVector", SelfFunction<Material, &GetVector>)
      .Fn("SetColor", SelfFunction<Material, &SetColor>)
      .Fn("GetColor", SelfFunction<Material, &GetColor>)
      .Fn("SetTexture", Overloads<Material, SelfFn<&SetTexture>, SelfFn<&SetRenderTexture>>)
      .Fn("GetTexture", SelfFunction<Material, &GetTexture>)
      .Fn("New", Constructors<Material, New<std::shared_ptr<Shader>>, New<const Material&>>)
      .Meta()
      .Var<&ShaderOf, &SetShaderOf>("shader")
      .Var<&Material::renderQueue>("renderQueue")
      .Var<&Material::color, &Material::set_color>("color")
      .ReadOnly<&MainTexture>("mainTexture");
}

void BindShader(LuaState& s, const Place& p) {
  ClassTable<Shader, Object>(s, p)
      .Fn("Find", Function<Shader, &Shader::Find>)
      .Fn("PropertyToID", Function<Shader, &Shader::PropertyToID>)
      .Fn("Register", Overloads<Shader, Fn<&RegisterShader, 1>>)
      .Meta()
      .ReadOnly<&Shader::passCount>("passCount");
}

void BindTexture2D(LuaState& s, const Place& p) {
  using T = Texture2D;
  ClassTable<T, Object>(s, p)
      .Fn("GetPixel", Function<T, &T::GetPixel>)
      .Fn("SetPixel", Function<T, &T::SetPixel>)
      .Fn("Apply", Overloads<T, Fn<&T::Apply, true, false>>)
      .Fn("New", Constructors<T, New<int, int>>)
      .Meta()
      .ReadOnly<&T::width>("width")
      .ReadOnly<&T::height>("height")
      .ReadOnly<&T::isReadable>("isReadable");
}

void BindRenderTexture(LuaState& s, const Place& p) {
  using T = RenderTexture;
  ClassTable<T, Object>(s, p)
      .Fn("New", Constructors<T, New<int, int, int>>)
      .Meta()
      .ReadOnly<&T::width>("width")
      .ReadOnly<&T::height>("height")
      .ReadOnly<&T::drawCount>("drawCount")
      .Var<&T::depth, &T::set_depth>("depth");
}

void BindSprite(LuaState& s, const Place& p) {
  ClassTable<Sprite, Object>(s, p)
      .Fn("Create", Overloads<Sprite, Fn<&CreateSprite, nullptr>, Fn<&CreateSpriteAt>>)
      .Meta()
      .ReadOnly<&TextureOf>("texture")
      .ReadOnly<&RectOf>("rect")
      .ReadOnly<&PivotOf>("pivot");
}

void BindSpriteAtlas(LuaState& s, const Place& p) {
  ClassTable<SpriteAtlas, Object>(s, p)
      .Fn("GetSprite", Function<SpriteAtlas, &SpriteAtlas::GetSprite>)
      .Meta()
      .ReadOnly<&SpriteAtlas::spriteCount>("spriteCount");
}

void BindFont(LuaState& s, const Place& p) {
  ClassTable<si::Font, Object>(s, p).Meta().Var<&si::Font::fontSize>("fontSize").Var<&si::Font::dynamic>("dynamic");
}

void BindTextAsset(LuaState& s, const Place& p) {
  ClassTable<TextAsset, Object>(s, p).Meta().ReadOnly<&TextAsset::text>("text").ReadOnly<&TextAsset::bytes>("bytes");
}

void BindAssetBundle(LuaState& s, const Place& p) {
  using B = AssetBundle;
  ClassTable<B, Object>(s, p)
      .Fn("LoadFromFile", Overloads<B, Fn<&LoadFromFile, 0, 0>>)
      .Fn("LoadFromFileAsync", Overloads<B, Fn<&LoadFromFileAsync, 0, 0>>)
      .Fn("Contains", Function<B, &B::Contains>)
      .Fn("GetAllAssetNames", Function<B, &B::GetAllAssetNames>)
      .Fn("GetAllScenePaths", Function<B, &B::GetAllScenePaths>)
      .Fn("LoadAsset", SelfFunction<B, &LoadAsset>)
      .Fn("LoadAllAssets", SelfFunction<B, &LoadAllAssets>)
      .Fn("LoadAllAssetsAsync", SelfFunction<B, &LoadAllAssetsAsync>)
      .Fn("Unload", Function<B, &B::Unload>)
      .Meta()
      .ReadOnly<&B::isStreamedSceneAssetBundle>("isStreamedSceneAssetBundle");
}

void BindAssetBundleManifest(LuaState& s, const Place& p) {
  using M = AssetBundleManifest;
  ClassTable<M, Object>(s, p)
      .Fn("GetAllAssetBundles", Function<M, &M::GetAllAssetBundles>)
      .Fn("GetDirectDependencies", Function<M, &M::GetDirectDependencies>)
      .Fn("GetAllDependencies", Function<M, &M::GetAllDependencies>)
      .Fn("GetAssetBundleHash", Function<M, &M::GetAssetBundleHash>)
      .Meta();
}

void BindAsyncOperation(LuaState& s, const Place& p) {
  using A = AsyncOperation;
  ClassTable<A>(s, p)
      .Meta()
      .ReadOnly<&A::isDone>("isDone")
      .ReadOnly<&A::progress>("progress")
      .Var<&A::allowSceneActivation>("allowSceneActivation");
}

void BindAssetBundleCreateRequest(LuaState& s, const Place& p) {
  using R = AssetBundleCreateRequest;
  ClassTable<R, AsyncOperation>(s, p).Meta().ReadOnly<&R::assetBundle>("assetBundle").ReadOnly<&R::error>("error");
}

void BindAssetBundleRequest(LuaState& s, const Place& p) {
  using R = AssetBundleRequest;
  ClassTable<R, AsyncOperation>(s, p).Meta().ReadOnly<&R::asset>("asset").ReadOnly<&R::allAssets>("allAssets");
}

void BindResourceRequest(LuaState& s, const Place& p) {
  ClassTable<si::ResourceRequest, AsyncOperation>(s, p).Meta().ReadOnly<&si::ResourceRequest::asset>("asset");
}

void BindHash128(LuaState& s, const Place& p) {
  ClassTable<Hash128>(s, p)
      .Fn("Parse", Function<Hash128, &Hash128::Parse>)
      .Fn("ToString", SelfFunction<Hash128, &HashText>)
      .Meta()
      .ReadOnly<&Hash128::isValid>("isValid");
}

void BindWebRequest(LuaState& s, const Place& p) {
  using R = WebRequest;
  ClassTable<R>(s, p)
      .Fn("Get", Function<R, &Get>)
      .Fn("Post", Function<R, &Post>)
      .Fn("SendWebRequest", Function<R, &Send>)
      .Fn("Dispose", Function<R, &R::Dispose>)
      .Meta()
      .ReadOnly<&R::url>("url")
      .ReadOnly<&R::method>("method")
      .ReadOnly<&R::isDone>("isDone")
      .ReadOnly<&R::error>("error")
      .ReadOnly<&ResponseCode>("responseCode")
      .ReadOnly<&R::text>("text")
      .ReadOnly<&R::data>("data");
}

void BindWebRequestAsyncOperation(LuaState& s, const Place& p) {
  using O = si::WebRequestAsyncOperation;
  ClassTable<O, AsyncOperation>(s, p).Meta().ReadOnly<&O::webRequest>("webRequest");
}

void BindUploadHandler(LuaState& s, const Place& p) {
  using U = si::UploadHandler;
  ClassTable<U>(s, p).Meta(Constructors<U, New<>>).Var<&U::data>("data").Var<&U::contentType>("contentType");
}

void BindDownloadHandler(LuaState& s, const Place& p) {
  using D = si::DownloadHandler;
  ClassTable<D>(s, p).Meta().ReadOnly<&DownloadedData>("data").ReadOnly<&D::text>("text").ReadOnly<&D::isDone>(
      "isDone");
}

void BindDownloadHandlerBuffer(LuaState& s, const Place& p) {
  ClassWithNew<si::DownloadHandlerBuffer, si::DownloadHandler>(s, p);
}

void BindCertificateHandler(LuaState& s, const Place& p) {
  using C = si::CertificateHandler;
  ClassTable<C>(s, p).Fn("ValidateCertificate", Function<C, &C::ValidateCertificate>).Meta(Constructors<C, New<>>);
}

}  // namespace kvl::registry::engine_wraps
