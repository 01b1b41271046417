/*
 * Copies a text's own layout settings into a TextGenerationSettings and takes the extents from the
 * caller; fields not assigned here keep their initial values.
 */
#include "platform/engine/RtlLayoutTargets.h"

namespace kvl::engine {

TextGenerationSettings GetGenerationSettings(const Text& text, Vector2 extents) {
  TextGenerationSettings s;
  s.font = text.font;
  s.fontStyle = text.fontStyle;
  s.fontSize = text.fontSize;
  s.lineSpacing = text.lineSpacing;
  s.richText = text.supportRichText;
  s.textAnchor = text.alignment;
  s.horizontalOverflow = text.horizontalOverflow;
  s.verticalOverflow = text.verticalOverflow;
  s.generationExtents = extents;
  return s;
}

}  // namespace kvl::engine
