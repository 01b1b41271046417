#pragma once
// Interface state that the right-to-left layout flips read and change, for the parts the
// interface classes of Graphic.h do not carry yet: the slider, the fill settings of a
// filled image and the generation settings of a text.
#include "platform/engine/Component.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/Math.h"
#include "platform/engine/TextGenerator.h"

namespace kvl::engine {

class Slider : public Behaviour {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  const char* TypeName() const override { return "Slider"; }

  // Which end the value grows from.  Setting it leaves the child rectangles alone.
  Direction direction = Direction::LeftToRight;
};

// An image that knows how it fills: from which side (horizontal, vertical) or around
// which corner (radial), and from where.  A plain Image fills horizontally from the left.
class FilledImage : public Image {
 public:
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  enum class OriginHorizontal { Left = 0, Right = 1 };
  enum class OriginVertical { Bottom = 0, Top = 1 };

  const char* TypeName() const override { return "Image"; }

  FillMethod fillMethod = FillMethod::Radial360;
  // An OriginHorizontal, OriginVertical or radial origin value, by fillMethod.
  int fillOrigin = 0;
};

// The text's own settings for laying it out in a box of `extents`: its font, style,
// size, line spacing, rich text, alignment and overflow modes.
TextGenerationSettings GetGenerationSettings(const Text& text, Vector2 extents);

}  // namespace kvl::engine
