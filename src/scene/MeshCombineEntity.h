#pragma once
// A ship part drawn as a piece of a shared batch (MeshCombineMono) instead of by its own
// renderer.  Waking gathers what the batch needs (mesh, bones, bone weights, bind poses,
// material, key); becoming visible puts the part into a batch through
// CombineInstanceShipsManager::Instance; disabling takes it out and lets it draw itself.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Material.h"
#include "platform/engine/Math.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshRenderers.h"
#include "platform/engine/Transform.h"

namespace kvl {

class MeshCombineMono;

class MeshCombineEntity : public engine::ScriptComponent {
 public:
  const char* TypeName() const override { return "MeshCombineEntity"; }

  // The scene data filled every field already: waking leaves them.
  bool IsSetInPrefab = false;
  bool IsSkinMeshRenderer = false;
  static const engine::Matrix4x4 defaultMatrix4x4;  // identity
  std::string key;
  engine::CombineInstance CombineInstance;
  std::vector<std::shared_ptr<engine::Transform>> Bones;
  std::shared_ptr<engine::MeshFilter> MeshFilter;
  std::shared_ptr<engine::MeshRenderer> MeshRenderer;
  std::shared_ptr<engine::SkinnedMeshRenderer> SkinnedMeshRenderer;
  std::vector<engine::BoneWeight> BoneWeights;
  std::vector<engine::Matrix4x4> BindPosts;
  std::shared_ptr<engine::Material> Material;
  // The batch holding the part; a destroyed batch counts as none.
  std::weak_ptr<kvl::MeshCombineMono> MeshCombineMono;

  // Enables or disables the part's own renderers, those present.
  void SetSelfRenderActive(bool t);

  // "{material instance id}_{mesh instance id}": parts with equal keys share batches.
  static std::string KeyOf(const engine::Material& material, const engine::Mesh& mesh);
  // Throws std::invalid_argument unless the part can go into a batch: a readable mesh
  // with at least one vertex, a bone weight per vertex and a bind pose per bone.
  static void CheckBatchable(const MeshCombineEntity& entity);

  // Throws lua::LuaException "Mesh isReadable Fail {name}!" for an unreadable mesh (every
  // field gathered stays set), std::invalid_argument when a renderer, filter, mesh or
  // material the part needs is missing.
  void Awake() override;
  void OnBecameVisible() override;
  void OnDisable() override;

 private:
  void GatherSkinned();
  void GatherPlain();
  std::shared_ptr<MeshCombineEntity> Self();
};

}  // namespace kvl
