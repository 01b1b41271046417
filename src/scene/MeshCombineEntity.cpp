/*
 * Gathers from a ship part's renderer what a shared batch needs, and moves the part in and out of
 * batches. Awake fills the fields through GatherSkinned or GatherPlain, which leave data of the
 * same shape, so the batch code need not ask which kind a part is. OnBecameVisible and OnDisable
 * then report the part to the manager. CheckBatchable is the gate a batch applies before it reads
 * those fields.
 */
#include "scene/MeshCombineEntity.h"

#include <stdexcept>

#include "platform/engine/GameObject.h"
#include "platform/lua/LuaException.h"
#include "scene/CombineInstanceShipsManager.h"
#include "scene/MeshCombineMono.h"

namespace kvl {

namespace e = engine;

namespace {

std::invalid_argument Missing(const MeshCombineEntity& entity, const std::string& what) {
  return std::invalid_argument("MeshCombineEntity on " + entity.name() + ": no " + what);
}

}  // namespace

const e::Matrix4x4 MeshCombineEntity::defaultMatrix4x4 =
    e::Matrix4x4::TRS(e::Vector3::zero(), e::Quaternion::Euler(0, 0, 0), e::Vector3::one());

// Material id 12 and mesh id 34 give "12_34"; the underscore keeps that pair apart from 1 and 234,
// which give "1_234".
std::string MeshCombineEntity::KeyOf(const e::Material& material, const e::Mesh& mesh) {
  return std::to_string(material.GetInstanceID()) + "_" + std::to_string(mesh.GetInstanceID());
}

void MeshCombineEntity::CheckBatchable(const MeshCombineEntity& entity) {
  const auto& mesh = entity.CombineInstance.mesh;
  // Tested first because the checks below dereference the mesh.
  if (!e::Object::IsAlive(mesh)) throw Missing(entity, "mesh");
  if (!mesh->isReadable()) throw std::invalid_argument("MeshCombineEntity on " + entity.name() + ": mesh " + mesh->name() + " is not readable");
  // A count of zero has to fail here, since MeshCombineMono::Init divides by it.
  if (mesh->vertexCount() == 0) throw std::invalid_argument("MeshCombineEntity on " + entity.name() + ": mesh " + mesh->name() + " has no vertices");
  if (entity.BoneWeights.size() < static_cast<std::size_t>(mesh->vertexCount()))
    throw std::invalid_argument("MeshCombineEntity on " + entity.name() + ": " + std::to_string(entity.BoneWeights.size()) +
                                " bone weights for " + std::to_string(mesh->vertexCount()) + " vertices");
  if (entity.BindPosts.size() < entity.Bones.size())
    throw std::invalid_argument("MeshCombineEntity on " + entity.name() + ": " + std::to_string(entity.BindPosts.size()) +
                                " bind poses for " + std::to_string(entity.Bones.size()) + " bones");
}

void MeshCombineEntity::SetSelfRenderActive(bool t) {
  if (e::Object::IsAlive(MeshRenderer)) MeshRenderer->set_enabled(t);
  if (e::Object::IsAlive(SkinnedMeshRenderer)) SkinnedMeshRenderer->set_enabled(t);
}

void MeshCombineEntity::Awake() {
  if (IsSetInPrefab) return;
  CombineInstance.transform = defaultMatrix4x4;
  if (IsSkinMeshRenderer) GatherSkinned();
  else GatherPlain();
  const auto& mesh = CombineInstance.mesh;
  // A key set beforehand is kept, and then a missing material does not throw here.
  if (key.empty()) {
    if (!Material) throw Missing(*this, "material");
    key = KeyOf(*Material, *mesh);
  }
  if (!mesh->isReadable()) throw lua::LuaException("Mesh isReadable Fail " + mesh->name() + "!");
}

void MeshCombineEntity::GatherSkinned() {
  if (!SkinnedMeshRenderer) SkinnedMeshRenderer = gameObject()->GetComponent<e::SkinnedMeshRenderer>();
  if (!SkinnedMeshRenderer) throw Missing(*this, "skinned mesh renderer");
  // A material assigned beforehand wins over the renderer's, while the mesh, bones, weights and
  // bind poses are overwritten.
  if (!Material) Material = SkinnedMeshRenderer->sharedMaterial;
  CombineInstance.mesh = SkinnedMeshRenderer->sharedMesh;
  if (!CombineInstance.mesh) throw Missing(*this, "mesh");
  BoneWeights = CombineInstance.mesh->boneWeights();
  Bones = SkinnedMeshRenderer->bones;
  BindPosts = CombineInstance.mesh->bindposes();
}

// A plain part is one bone, its own transform, weighing fully on every vertex.
void MeshCombineEntity::GatherPlain() {
  if (!MeshFilter) MeshFilter = gameObject()->GetComponent<e::MeshFilter>();
  if (!MeshFilter) throw Missing(*this, "mesh filter");
  Bones = {transform_ptr()};
  BindPosts = {defaultMatrix4x4};
  CombineInstance.mesh = MeshFilter->sharedMesh;
  if (!CombineInstance.mesh) throw Missing(*this, "mesh");
  e::BoneWeight whole;
  whole.weight0 = 1;
  // A mesh of 4 vertices gets 4 equal entries, which meets the one-weight-per-vertex rule of
  // CheckBatchable.
  BoneWeights.assign(static_cast<std::size_t>(CombineInstance.mesh->vertexCount()), whole);
  // The mesh renderer may be absent: only its material is wanted here, and Awake throws for a
  // missing material if it has to build the key.
  if (!MeshRenderer) MeshRenderer = gameObject()->GetComponent<e::MeshRenderer>();
  if (!Material && MeshRenderer) Material = MeshRenderer->sharedMaterial;
}

void MeshCombineEntity::OnBecameVisible() {
  auto manager = CombineInstanceShipsManager::Instance.lock();
  // While the manager's own object is off, the part keeps drawing itself.
  if (!e::Object::IsAlive(manager) || !manager->gameObject()->activeSelf()) return;
  // The part's own renderers are not touched here; MeshCombineMono::AddCombine is what turns them
  // off.
  manager->AddCombine(Self());
}

void MeshCombineEntity::OnDisable() {
  // The manager may already be gone at this point; the renderers are switched back on in either
  // case, so the part does not stay hidden.
  if (auto manager = CombineInstanceShipsManager::Instance.lock()) manager->RemoveCombine(Self());
  SetSelfRenderActive(true);
}

// Batches hold parts by shared pointer, so the part passes an owning pointer to itself. It must
// already be owned by a shared_ptr, or shared_from_this throws.
std::shared_ptr<MeshCombineEntity> MeshCombineEntity::Self() {
  return std::static_pointer_cast<MeshCombineEntity>(shared_from_this());
}

}  // namespace kvl
