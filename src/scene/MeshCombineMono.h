#pragma once
// One batch: ship parts of one key drawn as a single skinned mesh in which each part's
// bones move its piece.  The batch's object is a child of the manager's object, named
// with the key; it owns its renderer and its combined mesh.  At most 65000 vertices go
// into a batch (MaxEntity parts), so a 16-bit index buffer suffices.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshRenderers.h"
#include "platform/engine/Transform.h"
#include "scene/MeshCombineEntity.h"

namespace kvl {

class MeshCombineMono : public engine::ScriptComponent {
 public:
  static constexpr int kMaxVertices = 65000;
  // Seconds a batch stays empty before the manager destroys it.
  static constexpr float kEmptyLifetime = 10;
  // Longest work array a rebuild may make: engine arrays count in 32 bits.  Tests lower it
  // to reach the failure of a rebuild that cannot size its arrays.
  static inline long long maxArrayLength = 2147483647;

  const char* TypeName() const override { return "MeshCombineMono"; }

  // The entity list changed: the combined mesh needs rebuilding.
  bool IsNeedUpdate = false;
  std::shared_ptr<engine::Material> mat;  // carried for scripts only
  std::shared_ptr<engine::SkinnedMeshRenderer> SkinnedMeshRenderer;
  std::vector<std::shared_ptr<MeshCombineEntity>> MeshCombineEntityList;
  // Work arrays of the rebuild, kept and resized from one rebuild to the next; all but
  // the first start missing.
  std::vector<engine::CombineInstance> combineInstanceArray;
  std::optional<std::vector<std::shared_ptr<engine::Transform>>> BoneArray;
  std::optional<std::vector<engine::Matrix4x4>> BindPoseArray;
  std::optional<std::vector<engine::BoneWeight>> BoneWeightArray;
  int MaxEntity = 0;
  std::string meshName;
  float emptyTime = 0;

  // Sets the batch up for the entity's key: its place under the manager, its name, its
  // renderer with a new empty mesh and the entity's material, and MaxEntity.  Throws
  // std::invalid_argument, changing nothing, when the entity cannot be batched.
  void Init(const std::shared_ptr<MeshCombineEntity>& entity);
  // Empty for more than kEmptyLifetime seconds of game time.
  bool NeedDestroy() const;
  bool CouldAddCombine() const;
  // Appends the entity and hides its own renderers (MaxEntity is the caller's to check).
  // Throws std::invalid_argument, changing nothing, when the entity cannot be batched.
  void AddCombine(const std::shared_ptr<MeshCombineEntity>& entity);
  // Takes out the entity's first occurrence; an emptied batch notes the time.
  void RemoveCombine(const std::shared_ptr<MeshCombineEntity>& entity);
  // ConbineAll() when needed, then clears IsNeedUpdate (kept when the rebuild fails).
  void TryConbine();
  // Rebuilds the combined mesh, the renderer's bones and the mesh's bind poses and bone
  // weights from the entities, in list order.  Throws, with the mesh untouched:
  // std::runtime_error "Array.Resize Error! ..." when a work array cannot take its size,
  // std::invalid_argument when an entity cannot be batched or the batch has no renderer.
  void ConbineAll();
  // Local bounds of the renderer around the entities' first bones, with a margin of up
  // to 100, 50 above the sea.  Throws std::invalid_argument for an entity without bones.
  void UpdateBounds();

  void OnDestroy() override;

 private:
  struct Totals {
    long long vertices = 0, bindPoses = 0, bones = 0;
  };
  Totals CheckAndCount() const;
  void ResizeWorkArrays(const Totals& totals);
  void FillWorkArrays();
  engine::SkinnedMeshRenderer& Renderer() const;
};

}  // namespace kvl
