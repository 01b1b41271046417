/*
 * Registers the batched ship part with Lua. Fields that hold vectors are read through ArrayView
 * and the others through Getter, while writes go through Setter. The lifecycle methods, KeyOf and
 * CheckBatchable are not registered, so values a script puts into the fields are checked when a
 * batch takes the part or rebuilds.
 */
#include "scene/MeshCombineEntityWrap.h"

#include "platform/lua_engine/Bind.h"
#include "scene/BatchingScriptForms.h"
#include "scene/MeshCombineEntity.h"
#include "scene/MeshCombineMono.h"

namespace kvl {

void MeshCombineEntityWrap::Register(lua::LuaState& state) {
  using namespace lua;
  using namespace batching_forms;
  using E = MeshCombineEntity;
  Registrar r(state);
  r.BeginClass<E, engine::ScriptComponent>("MeshCombineEntity");
  r.RegFunction("SetSelfRenderActive", Function<E, &E::SetSelfRenderActive>);
  // Setting this before the part wakes makes Awake return at once, so the key, mesh, bones,
  // weights and bind poses must then be supplied by other means.
  r.RegVar("IsSetInPrefab", Getter<E, &E::IsSetInPrefab>, Setter<E, &E::IsSetInPrefab>);
  r.RegVar("IsSkinMeshRenderer", Getter<E, &E::IsSkinMeshRenderer>, Setter<E, &E::IsSkinMeshRenderer>);
  r.RegVar("key", Getter<E, &E::key>, Setter<E, &E::key>);
  r.RegVar("CombineInstance", Getter<E, &E::CombineInstance>, Setter<E, &E::CombineInstance>);
  r.RegVar("Bones", ArrayView<E, &E::Bones>, Setter<E, &E::Bones>);
  r.RegVar("MeshFilter", Getter<E, &E::MeshFilter>, Setter<E, &E::MeshFilter>);
  r.RegVar("MeshRenderer", Getter<E, &E::MeshRenderer>, Setter<E, &E::MeshRenderer>);
  r.RegVar("SkinnedMeshRenderer", Getter<E, &E::SkinnedMeshRenderer>, Setter<E, &E::SkinnedMeshRenderer>);
  r.RegVar("BoneWeights", ArrayView<E, &E::BoneWeights>, Setter<E, &E::BoneWeights>);
  r.RegVar("BindPosts", ArrayView<E, &E::BindPosts>, Setter<E, &E::BindPosts>);
  r.RegVar("Material", Getter<E, &E::Material>, Setter<E, &E::Material>);
  r.RegVar("MeshCombineMono", Getter<E, &E::MeshCombineMono>, Setter<E, &E::MeshCombineMono>);
  r.EndClass();
}

}  // namespace kvl
