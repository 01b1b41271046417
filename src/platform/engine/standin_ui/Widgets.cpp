/*
 * Implements how the widgets react to clicks, drags and typing, and how a text becomes quads.
 * Clicks and typed characters take effect at once, while drags are summed and applied by the next
 * LateUpdate. For text, FontText passes its settings and scale to GlyphGenerator, which lays out
 * lines and emits four vertices per drawn character; FontText then divides the scale out again and
 * copies them into the mesh.
 */
#include "platform/engine/standin_ui/Widgets.h"

#include "platform/base/Utf16.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/RtlLayoutTargets.h"

namespace kvl::engine::ui {

Transition TransitionOf(const standin::Selectable& s) {
  auto* t = dynamic_cast<const SelectableTransition*>(&s);
  return t ? t->transition : Transition::ColorTint;
}

void Wakeable::WakeIfActive(const Component& self) {
  // Safe to call repeatedly: until the object is active nothing is recorded, so a later attach or
  // refresh tries again.
  if (awoken_ || !self.gameObjectRaw() || !self.gameObjectRaw()->activeInHierarchy()) return;
  // Set before Awake, so a call that comes back here from inside Awake does not wake the component
  // twice.
  awoken_ = true;
  Awake();
}

void Button::OnPointerClick(PointerEventData&) {
  if (IsInteractable()) onClick.Invoke();
}

void ScrollView::OnDrag(PointerEventData& eventData) { pending_ = pending_ + eventData.delta; }

void ScrollView::LateUpdate() {
  const Vector2 drag = pending_;
  // Cleared before the content check, so drags made while there is no content are dropped instead
  // of piling up.
  pending_ = {};
  if (!content) return;
  const Vector2 size = content->sizeDelta();
  Vector2 p = normalizedPosition();
  // A drag of 40 over a content width of 400 lowers the position by 0.1; the size test also keeps
  // the division away from zero.
  if (horizontal && size.x > 0) p.x -= drag.x / size.x;
  if (vertical && size.y > 0) p.y -= drag.y / size.y;
  set_normalizedPosition(p);
}

void InputField::Insert(std::string_view utf8) {
  std::u16string current = base::ToUtf16(text());
  for (char16_t c : base::ToUtf16(utf8)) {
    // The validator sees the units accepted so far in this call: inserting "ab" into "x" asks
    // about b with the text "xa" and index 2. A character outside the basic plane arrives as two
    // separate units.
    const char16_t accepted = onValidateInput ? onValidateInput(current, static_cast<int>(current.size()), c) : c;
    if (accepted != 0) current.push_back(accepted);
  }
  set_text(base::ToUtf8(current));
}

void InputField::DeactivateInputField() { onEndEdit.Invoke(text()); }

InputField* AsValidatingField(standin::InputField* field) { return dynamic_cast<InputField*>(field); }

namespace {
// Low surrogates are included, so a surrogate pair gets one quad, from its high half.
bool DrawsNothing(char16_t c) { return c <= 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0xDC00 && c <= 0xDFFF); }
}  // namespace

void GlyphGenerator::Populate(std::u16string_view text, const GlyphSettings& settings) {
  lines_.Populate(text, settings.layout);
  verts_.clear();
  const auto& lines = lines_.lines();
  const float s = settings.scaleFactor;
  const float glyphW = settings.layout.fontSize * 0.5f;
  const Vector2 ext = settings.layout.generationExtents;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t begin = static_cast<std::size_t>(lines[i].startCharIdx);
    // A line ends where the next one starts; the last runs to the end of the text.
    const std::size_t end = i + 1 < lines.size() ? static_cast<std::size_t>(lines[i + 1].startCharIdx) : text.size();
    const float top = ext.y / 2 + lines[i].topY;
    const float bottom = top - lines[i].height;
    float x = -ext.x / 2;
    for (std::size_t k = begin; k < end && k < text.size(); ++k) {
      const char16_t c = text[k];
      // Only the space advances without drawing; the other undrawn units leave x as it is.
      if (c == u' ') x += glyphW;
      if (DrawsNothing(c)) continue;
      for (Vector2 p : {Vector2{x, top}, Vector2{x + glyphW, top}, Vector2{x + glyphW, bottom}, Vector2{x, bottom}})
        verts_.push_back({{p.x * s, p.y * s, 0}, ToColor32(settings.color), {}});
      x += glyphW;
    }
  }
}

float FontText::pixelsPerUnit() const {
  auto c = canvas();
  if (!c) return 1;
  const float scale = c->transform().lossyScale().x;
  if (!font || font->dynamic || fontSize <= 0 || font->fontSize <= 0) return scale;
  // With a canvas scale of 2, a font made at 32 and a fontSize of 16, the result is 2 * 32 / 16 =
  // 4.
  return scale * static_cast<float>(font->fontSize) / static_cast<float>(fontSize);
}

GlyphSettings FontText::SettingsWithScale(Vector2 extents, float scale) const {
  GlyphSettings g;
  g.layout = engine::GetGenerationSettings(*this, extents);
  g.scaleFactor = scale;
  g.color = color;
  return g;
}

GlyphSettings FontText::GetGenerationSettings(Vector2 extents) const {
  return SettingsWithScale(extents, pixelsPerUnit());
}

void FontText::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  auto rt = rectTransform();
  if (!font || !rt) return;
  // Holds the flag up through layout and mesh building, and lowers it on every way out, exceptions
  // included.
  IgnoreFontNotifications ignoring(*this);
  generator_.Populate(base::ToUtf16(text), GetGenerationSettings(rt->sizeDelta()));
  // Undoes the scaleFactor that GetGenerationSettings put in: the generator's cached vertices stay
  // scaled, the mesh is back in layout units.
  const float unitsPerPixel = 1 / pixelsPerUnit();
  const auto& verts = generator_.verts();
  for (std::size_t i = 0; i + 4 <= verts.size(); i += 4) {
    UIVertex quad[4];
    for (std::size_t k = 0; k < 4; ++k) {
      quad[k] = verts[i + k];
      quad[k].position = quad[k].position * unitsPerPixel;
    }
    vh.AddUIVertexQuad(quad);
  }
}

}  // namespace kvl::engine::ui
