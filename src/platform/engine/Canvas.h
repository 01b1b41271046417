#pragma once
// Interface canvases and the graphic raycaster.  A Canvas is the root of the interface
// elements below it; they are drawn in hierarchy order (pre-order), so a later element
// is in front of an earlier one.  Canvases draw in ascending sortingOrder.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/PointerEventData.h"

namespace kvl::engine {

class Canvas : public Behaviour {
 public:
  const char* TypeName() const override { return "Canvas"; }
  int sortingOrder = 0;
  // Every active and enabled canvas, by ascending sortingOrder, then creation order.
  static std::vector<std::shared_ptr<Canvas>> AllActive();
};

// Finds the graphics of its object's Canvas under a screen point.
class GraphicRaycaster : public Behaviour {
 public:
  const char* TypeName() const override { return "GraphicRaycaster"; }

  // Appends to `results`, front to back, every graphic below this object's Canvas that is
  // active and enabled and is hit at eventData.position (Graphic::Raycast).  Adds
  // nothing when the raycaster is not active and enabled or its object has no Canvas.
  void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results);
  // Every active and enabled raycaster, in creation order.
  static std::vector<std::shared_ptr<GraphicRaycaster>> AllActive();
};

}  // namespace kvl::engine
