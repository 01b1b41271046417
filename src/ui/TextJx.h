#pragma once
// An interface text whose glyph positions stay in the generator's units: its scale is
// the font's own size over the font size alone (no canvas scale), and its mesh takes the
// generator's vertices as they are, moved only to whole pixels.
#include <array>

#include "platform/engine/standin_ui/Widgets.h"

namespace kvl {

class TextJx : public engine::ui::FontText {
 public:
  TextJx();
  const char* TypeName() const override { return "TextJx"; }

  // 1 without a canvas or a font, for a dynamic font, or for a font size (own or the
  // text's) of 0 or less; the font's own size over the text's otherwise.
  float pixelsPerUnit() const;
  // The text's settings for these extents, at this text's pixelsPerUnit.
  engine::ui::GlyphSettings GetGenerationSettings(engine::Vector2 extents) const;
  void OnPopulateMesh(engine::ui::VertexHelper& vh) override;

 private:
  std::array<engine::ui::UIVertex, 4> m_TempVerts;
};

}  // namespace kvl
