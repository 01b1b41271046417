/*
 * Lists active canvases and raycasters from the world's live objects, and finds which graphics of
 * a canvas lie under a pointer. Raycast appends to the caller's list, so results of several
 * raycasters can be gathered in one vector.
 */
#include "platform/engine/Canvas.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/Internal.h"

namespace kvl::engine {

namespace {
template <class T>
std::vector<std::shared_ptr<T>> ActiveComponents() {
  std::vector<std::shared_ptr<T>> out;
  for (const auto& go : TheWorld().LiveObjects())
    for (auto& c : go->GetComponents<T>())
      if (c->isActiveAndEnabled() && !c->IsPendingDestroy()) out.push_back(std::move(c));
  return out;
}
}  // namespace

std::vector<std::shared_ptr<Canvas>> Canvas::AllActive() {
  auto all = ActiveComponents<Canvas>();
  // Stability keeps equal orders in the order found: 5, 0, 5 becomes 0, first 5, second 5.
  std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a->sortingOrder < b->sortingOrder; });
  return all;
}

std::vector<std::shared_ptr<GraphicRaycaster>> GraphicRaycaster::AllActive() {
  return ActiveComponents<GraphicRaycaster>();
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
  GameObject* go = gameObjectRaw();
  if (!go || !isActiveAndEnabled()) return;
  auto canvas = go->GetComponent<Canvas>();
  if (!canvas || !canvas->isActiveAndEnabled()) return;
  auto self = std::static_pointer_cast<GraphicRaycaster>(shared_from_this());
  // Pre-order is draw order; the last drawn is in front.  A nested canvas has its own raycaster.
  auto graphics = go->GetComponentsInChildren<Graphic>();
  // The index counts skipped graphics too, so `depth` is a position in the whole subtree: of four
  // graphics, 3 is tested first.
  for (int depth = static_cast<int>(graphics.size()) - 1; depth >= 0; --depth) {
    const auto& g = graphics[static_cast<std::size_t>(depth)];
    // Comparing canvases drops graphics that belong to a nested one.
    if (!g->isActiveAndEnabled() || g->canvas() != canvas || !g->Raycast(eventData.position)) continue;
    results.push_back({g->gameObject(), self, canvas->sortingOrder, depth, eventData.position});
  }
}

}  // namespace kvl::engine
