/*
 * Merges ship parts into one skinned mesh and rebuilds it after the list changes. Init must run
 * first: it creates the renderer and mesh and sets MaxEntity, which starts at 0 and makes
 * CouldAddCombine refuse every part. AddCombine and RemoveCombine edit the list and raise
 * IsNeedUpdate, and TryConbine then does one rebuild for however many edits came before it. A
 * rebuild counts, sizes the work arrays and fills them before it writes to the mesh.
 */
#include "scene/MeshCombineMono.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "scene/CombineInstanceShipsManager.h"

namespace kvl {

namespace e = engine;

namespace {

// Resizes keeping the leading elements; a missing array is made.
template <class T>
void Resize(std::vector<T>& v, long long n) {
  const long long max = MeshCombineMono::maxArrayLength;
  // Checked before the cast below, which would turn a negative size into a huge unsigned one.
  if (n < 0 || n > max)
    throw std::length_error("array size " + std::to_string(n) + " is outside 0.." + std::to_string(max));
  v.resize(static_cast<std::size_t>(n));
}

template <class T>
void Resize(std::optional<std::vector<T>>& v, long long n) {
  if (!v) v.emplace();
  Resize(*v, n);
}

// Shifts all four indices whatever their weights: by 3, the indices 0, 1, 0, 0 become 3, 4, 3, 3.
// The argument is a copy, so the entity keeps its own numbering for the next rebuild.
e::BoneWeight Shifted(e::BoneWeight w, int by) {
  w.boneIndex0 += by;
  w.boneIndex1 += by;
  w.boneIndex2 += by;
  w.boneIndex3 += by;
  return w;
}

}  // namespace

e::SkinnedMeshRenderer& MeshCombineMono::Renderer() const {
  if (!e::Object::IsAlive(SkinnedMeshRenderer) || !SkinnedMeshRenderer->sharedMesh)
    throw std::invalid_argument("MeshCombineMono " + name() + " has no renderer with a mesh (Init was not run)");
  return *SkinnedMeshRenderer;
}

void MeshCombineMono::Init(const std::shared_ptr<MeshCombineEntity>& entity) {
  if (!entity) throw std::invalid_argument("MeshCombineMono.Init: no entity");
  MeshCombineEntity::CheckBatchable(*entity);
  if (!gameObject()) throw std::logic_error("MeshCombineMono.Init on a destroyed batch");
  // Without a live manager the batch keeps its present parent and the set-up goes on.
  if (auto manager = CombineInstanceShipsManager::Instance.lock(); e::Object::IsAlive(manager))
    transform().SetParent(manager->transform_ptr(), true);
  gameObject()->set_name(entity->key);
  const e::Mesh& mesh = *entity->CombineInstance.mesh;
  meshName = mesh.name();
  SkinnedMeshRenderer = gameObject()->AddComponent<e::SkinnedMeshRenderer>();
  // The batch gets a mesh of its own, so rebuilds write there and leave the part's source mesh
  // alone.
  SkinnedMeshRenderer->sharedMesh = std::make_shared<e::Mesh>(entity->key);
  SkinnedMeshRenderer->sharedMaterial = entity->Material;
  SkinnedMeshRenderer->updateWhenOffscreen = true;
  // Integer division rounds down: 1200 vertices per part give 54 parts, or 64800 vertices. A mesh
  // of more than 65000 vertices gives 0, so CouldAddCombine refuses even the first part.
  MaxEntity = kMaxVertices / mesh.vertexCount();
}

bool MeshCombineMono::NeedDestroy() const {
  // A batch emptied at time 20 is still kept at exactly 30 and is due just after.
  return MeshCombineEntityList.empty() && emptyTime + kEmptyLifetime < e::Time::time();
}

bool MeshCombineMono::CouldAddCombine() const {
  // The clamp keeps a negative MaxEntity from becoming a huge unsigned limit.
  return MeshCombineEntityList.size() < static_cast<std::size_t>(std::max(MaxEntity, 0));
}

void MeshCombineMono::AddCombine(const std::shared_ptr<MeshCombineEntity>& entity) {
  if (!entity) throw std::invalid_argument("MeshCombineMono.AddCombine: no entity");
  MeshCombineEntity::CheckBatchable(*entity);
  IsNeedUpdate = true;
  // The part's own renderers go off now, but its piece enters the combined mesh only at the next
  // ConbineAll.
  entity->SetSelfRenderActive(false);
  MeshCombineEntityList.push_back(entity);
}

void MeshCombineMono::RemoveCombine(const std::shared_ptr<MeshCombineEntity>& entity) {
  IsNeedUpdate = true;
  if (auto at = std::find(MeshCombineEntityList.begin(), MeshCombineEntityList.end(), entity);
      at != MeshCombineEntityList.end())
    MeshCombineEntityList.erase(at);
  // This also runs when the list was empty before the call, which restarts the waiting time.
  if (MeshCombineEntityList.empty()) emptyTime = e::Time::time();
}

void MeshCombineMono::TryConbine() {
  if (IsNeedUpdate) ConbineAll();
  IsNeedUpdate = false;
}

MeshCombineMono::Totals MeshCombineMono::CheckAndCount() const {
  // The sums are 64-bit, so they can pass the 32-bit limit and still be compared with it in
  // Resize.
  Totals t;
  for (const auto& entity : MeshCombineEntityList) {
    if (!entity) throw std::invalid_argument("MeshCombineMono " + name() + " lists no entity");
    // Repeated although AddCombine checked the entity: its fields are public and may have changed
    // since, and FillWorkArrays indexes them without bounds checks.
    MeshCombineEntity::CheckBatchable(*entity);
    t.vertices += entity->CombineInstance.mesh->vertexCount();
    t.bindPoses += static_cast<long long>(entity->BindPosts.size());
    t.bones += static_cast<long long>(entity->Bones.size());
  }
  return t;
}

void MeshCombineMono::ResizeWorkArrays(const Totals& t) {
  const auto n = static_cast<long long>(MeshCombineEntityList.size());
  try {
    Resize(combineInstanceArray, n);
    Resize(BoneArray, t.bones);
    Resize(BindPoseArray, t.bindPoses);
    Resize(BoneWeightArray, t.vertices);
  } catch (const std::exception& ex) {
    // The message carries all four sizes because any of the resizes may have thrown. Arrays
    // resized before the failure keep their new size until the next rebuild.
    throw std::runtime_error("Array.Resize Error! 0:" + std::to_string(n) + " 1:" + std::to_string(t.bones) +
                             " 2:" + std::to_string(t.bindPoses) + " 3:" + std::to_string(t.vertices) +
                             " mesh:" + meshName + " error:" + ex.what());
  }
}

// Each entity's bone weights are shifted past the bones of the entities before it.
void MeshCombineMono::FillWorkArrays() {
  // a counts the vertices and b the bones already written. After a first part with 4 vertices and
  // 2 bones, the second writes its weights from index 4 and its bones from index 2, and its bone
  // index 0 becomes 2.
  std::size_t a = 0, b = 0;
  for (std::size_t i = 0; i < MeshCombineEntityList.size(); ++i) {
    const MeshCombineEntity& entity = *MeshCombineEntityList[i];
    combineInstanceArray[i] = entity.CombineInstance;
    const auto vertices = static_cast<std::size_t>(entity.CombineInstance.mesh->vertexCount());
    for (std::size_t j = 0; j < vertices; ++j)
      (*BoneWeightArray)[a + j] = Shifted(entity.BoneWeights[j], static_cast<int>(b));
    for (std::size_t k = 0; k < entity.Bones.size(); ++k) {
      (*BindPoseArray)[b + k] = entity.BindPosts[k];
      (*BoneArray)[b + k] = entity.Bones[k];
    }
    a += vertices;
    b += entity.Bones.size();
  }
}

void MeshCombineMono::ConbineAll() {
  e::SkinnedMeshRenderer& renderer = Renderer();
  const Totals totals = CheckAndCount();
  ResizeWorkArrays(totals);
  FillWorkArrays();
  e::Mesh& mesh = *renderer.sharedMesh;
  mesh.CombineMeshes(combineInstanceArray, true, true);
  // Bones, bind poses and weights share one numbering, in which a weight's index i means bone i
  // and bind pose i, so the three are replaced together.
  renderer.bones = *BoneArray;
  mesh.set_bindposes(*BindPoseArray);
  mesh.set_boneWeights(*BoneWeightArray);
}

void MeshCombineMono::UpdateBounds() {
  e::SkinnedMeshRenderer& renderer = Renderer();
  // The inverted start values make the first entity set all four bounds, which is why the tests
  // below are independent and not else branches.
  float minX = 10000000, minZ = 10000000, maxX = -10000000, maxZ = -10000000;
  for (const auto& entity : MeshCombineEntityList) {
    if (!entity || entity->Bones.empty() || !entity->Bones.front())
      throw std::invalid_argument("MeshCombineMono.UpdateBounds: an entity of " + name() + " has no bone");
    const e::Vector3 p = entity->Bones.front()->position();
    // Each test sees the bound before this entity, margin included.
    if (p.z > maxZ) maxZ = p.z + 100;
    if (p.z < minZ) minZ = p.z - 100;
    // With parts at x 0, 50 and 150, the first sets -100 to 100, the second lies inside and
    // changes nothing, and the third raises the maximum to 250. The center x is then 75 and the
    // half width 175.
    if (p.x > maxX) maxX = p.x + 100;
    if (p.x < minX) minX = p.x - 100;
  }
  const e::Vector3 center{(maxX + minX) / 2, 50, (maxZ + minZ) / 2};
  // With no entities, fabs turns the inverted start values into half extents of 10000000 instead
  // of negative ones.
  const e::Vector3 half{std::fabs(maxX - minX) / 2, 0, std::fabs(maxZ - minZ) / 2};
  renderer.localBounds = {center, half * 2};
}

void MeshCombineMono::OnDestroy() {
  if (!SkinnedMeshRenderer) return;
  // The mesh goes first because it is reached through the renderer; without a renderer there is
  // nothing to destroy.
  e::Object::Destroy(SkinnedMeshRenderer->sharedMesh);
  e::Object::Destroy(SkinnedMeshRenderer);
}

}  // namespace kvl
