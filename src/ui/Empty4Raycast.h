#pragma once
// A graphic that draws nothing but takes pointer hits like any raycast target.
#include "platform/engine/standin/Interface.h"
#include "platform/engine/standin_ui/UiMesh.h"

namespace kvl {

class Empty4Raycast : public engine::standin::MaskableGraphic, public engine::ui::MeshPopulator {
 public:
  Empty4Raycast() { useLegacyMeshGeneration = false; }
  const char* TypeName() const override { return "Empty4Raycast"; }
  void OnPopulateMesh(engine::ui::VertexHelper& vh) override { vh.Clear(); }
};

}  // namespace kvl
