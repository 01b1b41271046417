/*
 * Recolours a widget's mesh by giving the top and bottom vertices of each quad one flat colour
 * each; the blend between them comes from interpolation across the triangles.
 */
#include "ui/Gradient.h"

#include <vector>

namespace kvl {

void Gradient::ModifyMesh(engine::ui::VertexHelper& vh) {
  if (!isActiveAndEnabled()) return;
  std::vector<engine::ui::UIVertex> stream;
  stream.reserve(static_cast<std::size_t>(vh.currentVertCount()));
  vh.GetUIVertexStream(stream);
  const engine::ui::Color32 top = engine::ui::ToColor32(colorTop), bottom = engine::ui::ToColor32(colorBottom);
  // With 14 vertices i takes 0 and 6, and the last two are left alone.
  for (std::size_t i = 0; i + 6 <= stream.size(); i += 6) {
    for (std::size_t k : {0, 1, 5}) stream[i + k].color = top;
    for (std::size_t k : {2, 3, 4}) stream[i + k].color = bottom;
  }
  vh.AddUIVertexTriangleStream(stream);
}

}  // namespace kvl
