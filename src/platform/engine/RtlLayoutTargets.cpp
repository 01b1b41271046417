#include "platform/engine/RtlLayoutTargets.h"

namespace kvl::engine {

TextGenerationSettings GetGenerationSettings(const Text& text, Vector2 extents) {
  TextGenerationSettings s;
  s.fontSize = text.fontSize;
  s.richText = true;
  s.horizontalOverflow = HorizontalWrapMode::Wrap;
  s.verticalOverflow = VerticalWrapMode::Truncate;
  s.generationExtents = extents;
  return s;
}

}  // namespace kvl::engine
