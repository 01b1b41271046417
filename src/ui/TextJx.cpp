#include "ui/TextJx.h"

#include "platform/base/Utf16.h"
#include "platform/engine/RectTransform.h"

namespace kvl {

using namespace engine;

TextJx::TextJx() : m_TempVerts{} {}

float TextJx::pixelsPerUnit() const {
  if (!canvas() || !font || font->dynamic || fontSize <= 0 || font->fontSize <= 0) return 1;
  return static_cast<float>(font->fontSize) / static_cast<float>(fontSize);
}

ui::GlyphSettings TextJx::GetGenerationSettings(Vector2 extents) const {
  return SettingsWithScale(extents, pixelsPerUnit());
}

void TextJx::OnPopulateMesh(ui::VertexHelper& vh) {
  if (!font) return;
  IgnoreFontNotifications ignoring(*this);
  auto rt = rectTransform();
  const Vector2 extents = rt ? Vector2{rt->rect().width, rt->rect().height} : Vector2{};
  cachedTextGenerator().Populate(base::ToUtf16(text), GetGenerationSettings(extents));
  const auto& verts = cachedTextGenerator().verts();
  vh.Clear();
  if (verts.empty()) return;
  const Vector2 first{verts[0].position.x, verts[0].position.y};
  const Vector2 offset = ui::PixelAdjustPoint(*this, first) - first;
  const bool move = offset.sqrMagnitude() >= 1e-10f;
  for (std::size_t i = 0; i < verts.size(); ++i) {
    const std::size_t k = i & 3;
    m_TempVerts[k] = verts[i];
    if (move) {
      m_TempVerts[k].position.x += offset.x;
      m_TempVerts[k].position.y += offset.y;
    }
    if (k == 3) {
      const ui::UIVertex quad[4] = {m_TempVerts[0], m_TempVerts[1], m_TempVerts[2], m_TempVerts[3]};
      vh.AddUIVertexQuad(quad);
    }
  }
}

}  // namespace kvl
