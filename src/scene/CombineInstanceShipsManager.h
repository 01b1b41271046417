#pragma once
// Batches the visible ship parts: parts (MeshCombineEntity) with equal keys, that is equal
// material and mesh, share batches (MeshCombineMono) of at most MaxEntity parts.  After
// every frame's update (the engine's render step, once visibility is known) it rebuilds the
// batches that changed and destroys those empty for more than 10 s; at most one key whose
// list was already empty is forgotten per frame.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"
#include "scene/MeshCombineEntity.h"
#include "scene/MeshCombineMono.h"

namespace kvl {

class CombineInstanceShipsManager : public engine::ScriptComponent {
 public:
  using BatchList = std::vector<std::shared_ptr<kvl::MeshCombineMono>>;

  // Batch lists by key, in order of insertion.
  class BatchDictionary {
   public:
    using Entry = std::pair<std::string, BatchList>;
    BatchList* Find(std::string_view key);
    BatchList& GetOrAdd(const std::string& key);
    void Remove(std::string_view key);
    std::size_t size() const { return entries_.size(); }
    Entry& at(std::size_t i) { return entries_.at(i); }
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }

   private:
    std::vector<Entry> entries_;
  };

  const char* TypeName() const override { return "CombineInstanceShipsManager"; }

  // The manager that woke last; entities reach batching only through it.
  static inline std::weak_ptr<CombineInstanceShipsManager> Instance;
  BatchDictionary MeshCombineMonoDic;

  // Puts the entity into the last batch of its key with room, or into a new one.  Throws
  // std::invalid_argument, batching nothing, when the entity cannot be batched.
  void AddCombine(const std::shared_ptr<MeshCombineEntity>& entity);
  // Takes the entity out of its batch, if that still exists, and forgets the batch.
  void RemoveCombine(const std::shared_ptr<MeshCombineEntity>& entity);
  // Takes the arguments and does nothing.
  void SetCombineLocalBounds(const std::shared_ptr<engine::Transform>& shipTra, const engine::Bounds& bounds) {}

  // The after-update pass: destroys batches that NeedDestroy, rebuilds changed ones,
  // latest first per key, then forgets one key that was empty when the pass began.  A
  // failed rebuild ends the pass; the batch stays marked and is tried next frame.
  void RebuildBatches();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool UpdateKey(BatchList& batches);
  std::shared_ptr<kvl::MeshCombineMono> NewBatch(const std::shared_ptr<MeshCombineEntity>& entity);
  void SetEntitiesSelfRender(bool active);

  engine::HookId renderHook_ = 0;
};

}  // namespace kvl
