#pragma once
// Interface widget behaviour that the elements of standin/Interface.h leave out: the
// button's transition and pointer clicks, the scroll view's drag and after-frame update,
// the input field's typing with a character validator, and the interface text with a
// font and its own mesh.  Each class extends its element there, so scripts and scene
// data see the same element types.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Graphic.h"
#include "platform/engine/Math.h"
#include "platform/engine/PointerEventData.h"
#include "platform/engine/TextGenerator.h"
#include "platform/engine/standin/Components.h"
#include "platform/engine/standin/Interface.h"
#include "platform/engine/standin_ui/UiMesh.h"

namespace kvl::engine::ui {

enum class Transition { None, ColorTint, SpriteSwap, Animation };

// How a selectable shows its state.  A selectable without this part tints its colour.
class SelectableTransition {
 public:
  virtual ~SelectableTransition() = default;
  Transition transition = Transition::ColorTint;
  standin::SpriteState spriteState;
};
Transition TransitionOf(const standin::Selectable& s);

// A component that the engine wakes once, when its object is first active in the
// hierarchy (the creation step of the engine's own interface components).
class Wakeable {
 public:
  virtual ~Wakeable() = default;
  bool awoken() const { return awoken_; }

 protected:
  virtual void Awake() {}
  // Calls Awake once the component's object is active in the hierarchy.
  void WakeIfActive(const Component& self);

 private:
  bool awoken_ = false;
};

// A button that clicks under the pointer while it is interactable.
class Button : public standin::Button,
               public SelectableTransition,
               public Wakeable,
               public IPointerClickHandler {
 public:
  const char* TypeName() const override { return "Button"; }
  void OnPointerClick(PointerEventData& eventData) override;

 protected:
  void EngineAttached() override { WakeIfActive(*this); }
  void EngineRefresh() override { WakeIfActive(*this); }
};

// A scroll view that pointer drags move.  Drags collect until the after-frame update
// (LateUpdate, which the host's frame loop or a test calls) moves the content: the
// normalised position changes by the drag over the content's size, on the enabled axes.
class ScrollView : public standin::ScrollRect, public IDragHandler {
 public:
  const char* TypeName() const override { return "ScrollRect"; }
  void OnDrag(PointerEventData& eventData) override;
  virtual void LateUpdate();
  Vector2 pendingDrag() const { return pending_; }

 private:
  Vector2 pending_;
};

// An input field that takes typed text one UTF-16 unit at a time through its validator.
class InputField : public standin::InputField {
 public:
  // Returns the unit to insert, or 0 to refuse it.
  using Validator = std::function<char16_t(const std::u16string& text, int charIndex, char16_t addedChar)>;

  const char* TypeName() const override { return "InputField"; }
  Validator onValidateInput;

  // Typing or pasting `utf8` at the end: every unit goes through onValidateInput; the
  // accepted ones are appended (onValueChanged when the text changes).
  void Insert(std::string_view utf8);
  // Ends editing: onEndEdit gets the text.
  void DeactivateInputField();
};

// An input field's validator may be set only on fields of the type above.
InputField* AsValidatingField(standin::InputField* field);

// What the glyph layout needs beyond the line layout: the factor from layout units to
// mesh units.
struct GlyphSettings {
  TextGenerationSettings layout;
  float scaleFactor = 1;
  Color color = Color::white();
};

// Lays a text out into lines as TextGenerator does and makes one quad per visible
// character, top left first, clockwise: a glyph is half the font size wide and the line
// height high; spaces and control characters advance or take nothing and draw nothing.
// The rectangle of the extents is centred on the origin.  Positions are layout units
// times scaleFactor.
class GlyphGenerator {
 public:
  void Populate(std::u16string_view text, const GlyphSettings& settings);
  const std::vector<UIVertex>& verts() const { return verts_; }
  const TextGenerator& lines() const { return lines_; }

 private:
  TextGenerator lines_;
  std::vector<UIVertex> verts_;
};

// An interface text that builds its mesh from its glyphs (with its font, wrapping and
// overflow settings) (positions divided by pixelsPerUnit).  While a font texture is being
// rebuilt the text ignores notifications about it when fontTextureNotificationsIgnored.
class FontText : public Text, public MeshPopulator {
 public:
  const char* TypeName() const override { return "Text"; }

  // The canvas's scale (its transform's x scale), 1 without a canvas; for a font that is
  // not dynamic, times the font's own size over fontSize.
  float pixelsPerUnit() const;
  GlyphSettings GetGenerationSettings(Vector2 extents) const;
  GlyphGenerator& cachedTextGenerator() { return generator_; }
  void OnPopulateMesh(VertexHelper& vh) override;
  bool fontTextureNotificationsIgnored() const { return ignoreFontNotifications_; }

 protected:
  GlyphSettings SettingsWithScale(Vector2 extents, float scale) const;
  // While alive, font-texture notifications are ignored.
  class IgnoreFontNotifications {
   public:
    explicit IgnoreFontNotifications(FontText& t) : t_(t) { t_.ignoreFontNotifications_ = true; }
    ~IgnoreFontNotifications() { t_.ignoreFontNotifications_ = false; }
    IgnoreFontNotifications(const IgnoreFontNotifications&) = delete;
    IgnoreFontNotifications& operator=(const IgnoreFontNotifications&) = delete;

   private:
    FontText& t_;
  };
  bool ignoreFontNotifications_ = false;

 private:
  GlyphGenerator generator_;
};

}  // namespace kvl::engine::ui
