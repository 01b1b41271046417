/*
 * Sorts ship parts into shared batches by key and keeps those batches current. AddCombine and
 * RemoveCombine only change membership; the combining itself happens in RebuildBatches, which a
 * render hook calls while the component is enabled. UpdateKey handles one key's list, and its
 * result tells RebuildBatches which key may be dropped. Entity and batch are linked both ways, the
 * entity holding its batch weakly.
 */
#include "scene/CombineInstanceShipsManager.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "platform/engine/GameObject.h"
#include "platform/engine/Player.h"

namespace kvl {

namespace e = engine;

// ---------------------------------------------------------------- BatchDictionary

CombineInstanceShipsManager::BatchList* CombineInstanceShipsManager::BatchDictionary::Find(std::string_view key) {
  // A linear search, as the entries stay in insertion order. The pointer holds only until entries
  // are added or removed.
  auto at = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& en) { return en.first == key; });
  return at == entries_.end() ? nullptr : &at->second;
}

// The reference points into a vector, so adding another key may invalidate it.
CombineInstanceShipsManager::BatchList& CombineInstanceShipsManager::BatchDictionary::GetOrAdd(const std::string& key) {
  if (BatchList* list = Find(key)) return *list;
  return entries_.emplace_back(key, BatchList{}).second;
}

void CombineInstanceShipsManager::BatchDictionary::Remove(std::string_view key) {
  std::erase_if(entries_, [&](const Entry& en) { return en.first == key; });
}

// ---------------------------------------------------------------- manager

void CombineInstanceShipsManager::Awake() {
  Instance = std::static_pointer_cast<CombineInstanceShipsManager>(shared_from_this());
}

// The pass runs as a render hook, after the frame's update and visibility, while enabled.
void CombineInstanceShipsManager::OnEnable() {
  // Batched parts stop drawing themselves while the batches draw them; OnDisable turns their own
  // drawing back on.
  SetEntitiesSelfRender(false);
  e::Player* player = e::Player::Current();
  // A hook id other than 0 means the hook is installed, so a second one is not added.
  if (!player || renderHook_) return;
  std::weak_ptr<CombineInstanceShipsManager> weak =
      std::static_pointer_cast<CombineInstanceShipsManager>(shared_from_this());
  renderHook_ = player->AddRenderHook([weak] {
    auto self = weak.lock();
    if (!self || !self->isActiveAndEnabled() || self->IsPendingDestroy()) return;
    e::InvokeCallback(*self, "RebuildBatches", [&] { self->RebuildBatches(); });
  });
}

void CombineInstanceShipsManager::OnDisable() {
  SetEntitiesSelfRender(true);
  if (e::Player* player = e::Player::Current(); player && renderHook_) player->RemoveRenderHook(renderHook_);
  renderHook_ = 0;
}

void CombineInstanceShipsManager::SetEntitiesSelfRender(bool active) {
  for (auto& [key, batches] : MeshCombineMonoDic)
    for (const auto& batch : batches)
      for (const auto& entity : batch->MeshCombineEntityList)
        if (entity) entity->SetSelfRenderActive(active);
}

void CombineInstanceShipsManager::AddCombine(const std::shared_ptr<MeshCombineEntity>& entity) {
  if (!entity) throw std::invalid_argument("CombineInstanceShipsManager.AddCombine: no entity");
  // Checked before GetOrAdd, so a rejected entity does not leave an empty key behind.
  MeshCombineEntity::CheckBatchable(*entity);
  BatchList& batches = MeshCombineMonoDic.GetOrAdd(entity->key);
  std::shared_ptr<kvl::MeshCombineMono> chosen;
  for (const auto& batch : batches)  // the last with room, not the first
    if (batch->CouldAddCombine()) chosen = batch;
  // Also taken when no batch had room and chosen is still null. If NewBatch throws, the new key
  // keeps an empty list, which a later pass forgets.
  if (!e::Object::IsAlive(chosen)) {
    chosen = NewBatch(entity);
    batches.push_back(chosen);
  }
  entity->MeshCombineMono = chosen;
  chosen->AddCombine(entity);
}

std::shared_ptr<kvl::MeshCombineMono> CombineInstanceShipsManager::NewBatch(
    const std::shared_ptr<MeshCombineEntity>& entity) {
  auto go = e::GameObject::Create();
  auto batch = go->AddComponent<kvl::MeshCombineMono>();
  try {
    batch->Init(entity);
  } catch (...) {
    // The object already exists when Init fails, so it is destroyed before the error goes on to
    // the caller of AddCombine.
    e::Object::Destroy(go);
    throw;
  }
  return batch;
}

void CombineInstanceShipsManager::RemoveCombine(const std::shared_ptr<MeshCombineEntity>& entity) {
  if (!entity) return;
  // An entity that was never batched, or whose batch is gone, ends here without a change.
  auto batch = entity->MeshCombineMono.lock();
  if (!e::Object::IsAlive(batch)) return;
  batch->RemoveCombine(entity);
  entity->MeshCombineMono.reset();
}

void CombineInstanceShipsManager::RebuildBatches() {
  std::optional<std::string> emptyKey;
  for (std::size_t k = 0; k < MeshCombineMonoDic.size(); ++k) {
    auto& [key, batches] = MeshCombineMonoDic.at(k);
    if (UpdateKey(batches)) emptyKey = key;  // a later empty key replaces an earlier one
  }
  // Removed after the loop, so the indexes do not shift during it. If A and B are both empty, B
  // goes this frame and A in the next pass.
  if (emptyKey) MeshCombineMonoDic.Remove(*emptyKey);
}

// True when the list was empty as the pass reached it.  Batches destroyed from outside
// are dropped from the list as well.
bool CombineInstanceShipsManager::UpdateKey(BatchList& batches) {
  const std::size_t n = batches.size();
  // Runs backwards so that erasing an element does not move those still to be visited.
  for (std::size_t i = n; i-- > 0;) {
    // A copy, not a reference: erase would otherwise pull the pointer away from under the loop
    // body.
    const auto batch = batches[i];
    const bool gone = !e::Object::IsAlive(batch) || batch->IsPendingDestroy();
    if (gone || batch->NeedDestroy()) {
      if (!gone) e::Object::Destroy(batch->gameObject());
      batches.erase(batches.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (batch->IsNeedUpdate) {
      batch->ConbineAll();
      // Cleared only after ConbineAll returns, so an exception leaves the mark set.
      batch->IsNeedUpdate = false;
    }
  }
  // Uses the count from before the loop: a list whose only batch is erased now gives 1 and false,
  // and the next pass gives 0 and true.
  return n == 0;
}

}  // namespace kvl
