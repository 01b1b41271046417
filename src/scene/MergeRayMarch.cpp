/*
 * Hands a camera image on with a single blit; without a live material it is a plain copy, so the
 * destination is written either way.
 */
#include "scene/MergeRayMarch.h"

namespace kvl {

void MergeRayMarch::OnRenderImage(const std::shared_ptr<engine::RenderTexture>& source,
                                  const std::shared_ptr<engine::RenderTexture>& destination) {
  if (engine::Object::IsAlive(material)) engine::Graphics::Blit(source, destination, *material);
  else engine::Graphics::Blit(source, destination);
}

}  // namespace kvl
