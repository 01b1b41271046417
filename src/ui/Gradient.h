#pragma once
// Colours the glyph quads of its widget from colorTop at the top to colorBottom at the
// bottom.  The widget's triangle stream is taken in groups of six vertices (two
// triangles of a quad: top left, top right, bottom right, bottom right, bottom left, top
// left); a last group of fewer than six keeps its colours.
#include "platform/engine/Math.h"
#include "platform/engine/standin/Interface.h"
#include "platform/engine/standin_ui/UiMesh.h"

namespace kvl {

class Gradient : public engine::standin::BaseMeshEffect, public engine::ui::MeshModifier {
 public:
  const char* TypeName() const override { return "Gradient"; }

  engine::Color colorTop{253 / 255.0f, 240 / 255.0f, 192 / 255.0f, 1};
  engine::Color colorBottom{147 / 255.0f, 115 / 255.0f, 71 / 255.0f, 1};

  // Only while active and enabled.
  void ModifyMesh(engine::ui::VertexHelper& vh) override;
};

}  // namespace kvl
