/*
 * Registers a batch with Lua: set-up, list edits, rebuilds and bounds. Scripts must keep the same
 * order as C++ callers, with Init before a rebuild. MaxEntity, meshName and emptyTime are not
 * registered, so scripts learn of free room and expiry through CouldAddCombine and NeedDestroy.
 */
#include "scene/MeshCombineMonoWrap.h"

#include "platform/lua_engine/Bind.h"
#include "scene/BatchingScriptForms.h"
#include "scene/MeshCombineMono.h"

namespace kvl {

void MeshCombineMonoWrap::Register(lua::LuaState& state) {
  using namespace lua;
  using namespace batching_forms;
  using M = MeshCombineMono;
  Registrar r(state);
  r.BeginClass<M, engine::ScriptComponent>("MeshCombineMono");
  r.RegFunction("Init", Function<M, &M::Init>);
  r.RegFunction("NeedDestroy", Function<M, &M::NeedDestroy>);
  r.RegFunction("CouldAddCombine", Function<M, &M::CouldAddCombine>);
  r.RegFunction("AddCombine", Function<M, &M::AddCombine>);
  r.RegFunction("RemoveCombine", Function<M, &M::RemoveCombine>);
  r.RegFunction("TryConbine", Function<M, &M::TryConbine>);
  r.RegFunction("ConbineAll", Function<M, &M::ConbineAll>);
  r.RegFunction("UpdateBounds", Function<M, &M::UpdateBounds>);
  r.RegVar("IsNeedUpdate", Getter<M, &M::IsNeedUpdate>, Setter<M, &M::IsNeedUpdate>);
  r.RegVar("mat", Getter<M, &M::mat>, Setter<M, &M::mat>);
  r.RegVar("SkinnedMeshRenderer", Getter<M, &M::SkinnedMeshRenderer>, Setter<M, &M::SkinnedMeshRenderer>);
  // Assigning the list does not go through AddCombine, so the parts' own renderers are not hidden
  // and IsNeedUpdate has to be set separately.
  r.RegVar("MeshCombineEntityList", ArrayView<M, &M::MeshCombineEntityList>, Setter<M, &M::MeshCombineEntityList>);
  r.RegVar("combineInstanceArray", ArrayView<M, &M::combineInstanceArray>, Setter<M, &M::combineInstanceArray>);
  // This array and the next two are optionals without a value until a rebuild makes them, unlike
  // combineInstanceArray, which starts as an empty vector.
  r.RegVar("BoneArray", Getter<M, &M::BoneArray>, Setter<M, &M::BoneArray>);
  r.RegVar("BindPoseArray", Getter<M, &M::BindPoseArray>, Setter<M, &M::BindPoseArray>);
  r.RegVar("BoneWeightArray", Getter<M, &M::BoneWeightArray>, Setter<M, &M::BoneWeightArray>);
  r.EndClass();
}

}  // namespace kvl
