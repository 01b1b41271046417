#pragma once
// Full-screen image effect: every image its camera finishes goes through `material`
// (all passes), or is copied unchanged when there is none.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Graphics.h"
#include "platform/engine/Material.h"

namespace kvl {

class MergeRayMarch : public engine::ScriptComponent, public engine::ImageEffect {
 public:
  const char* TypeName() const override { return "MergeRayMarch"; }

  std::shared_ptr<engine::Material> material;

  void OnRenderImage(const std::shared_ptr<engine::RenderTexture>& source,
                     const std::shared_ptr<engine::RenderTexture>& destination) override;
};

}  // namespace kvl
