#pragma once
// Interface graphics: elements drawn by a canvas and hit by its raycaster.  A graphic
// needs a RectTransform (an object made with GameObject::CreateUI()); on an object with
// a plain Transform it is never hit and never drawn.
#include <memory>
#include <string>

#include "platform/engine/Canvas.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/TextGenerator.h"
#include "platform/engine/Texture2D.h"

namespace kvl::engine {

class Graphic : public Behaviour {
 public:
  using AbstractComponent = Graphic;  // a base: scripts cannot add it by type
  const char* TypeName() const override { return "Graphic"; }

  Color color = Color::white();
  bool raycastTarget = true;

  // Null when the object has no RectTransform or the graphic is destroyed.
  std::shared_ptr<RectTransform> rectTransform() const;
  // The nearest Canvas on this object or above it, or null.
  std::shared_ptr<Canvas> canvas() const;
  // A raycast target whose rectangle contains the screen point (an Image also asks its
  // sprite, below).
  virtual bool Raycast(Vector2 screenPoint) const;
};

class Image : public Graphic {
 public:
  enum class Type { Simple, Filled };

  const char* TypeName() const override { return "Image"; }

  std::shared_ptr<Sprite> sprite;
  Type type = Type::Simple;
  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1; a Filled image shows that fraction from its left edge.
  void set_fillAmount(float amount);

  // Above 0, a point of the rectangle hits only where the sprite's pixel there (the
  // sprite stretched over the whole rectangle) has an alpha of at least this much.
  // Without a sprite, or with a texture that is not readable, the whole rectangle hits.
  float alphaHitTestMinimumThreshold = 0;
  bool Raycast(Vector2 screenPoint) const override;

 private:
  float fillAmount_ = 1;
};

// An interface text and the settings it is laid out with (GetGenerationSettings in
// RtlLayoutTargets.h): font, style, size, line spacing, rich text, alignment and the
// horizontal and vertical overflow modes.
class Text : public Graphic {
 public:
  const char* TypeName() const override { return "Text"; }

  std::string text;
  std::shared_ptr<standin::Font> font;
  standin::FontStyle fontStyle{};
  int fontSize = 14;
  float lineSpacing = 1;
  bool supportRichText = true;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
};

}  // namespace kvl::engine
