#pragma once
// Sits on the sea plane: after every frame's update a hidden child camera renders the
// main camera's view mirrored about the plane's height into `reflectionTexture`, which
// the sea material samples as "_Reflection"; an optional refraction pass renders the
// unmirrored, clipped view into `refractionTexture`.
#include <memory>

#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/Material.h"
#include "platform/engine/Math.h"
#include "platform/engine/RenderTexture.h"
#include "platform/engine/Transform.h"
#include "scene/ReflectionSupport.h"

namespace kvl {

class SetRefractionAndReflection : public engine::ScriptComponent {
 public:
  const char* TypeName() const override { return "SetRefractionAndReflection"; }

  std::shared_ptr<engine::Camera> mainCamera;
  std::shared_ptr<engine::Transform> mainCameraTF;
  std::shared_ptr<engine::Material> material;
  int renderTexWidth = 512;
  int renderTexHeight = 512;
  std::shared_ptr<engine::Camera> offscreenCam;
  std::shared_ptr<engine::Transform> offscreenCamTF;
  std::shared_ptr<engine::RenderTexture> reflectionTexture;
  std::shared_ptr<engine::RenderTexture> refractionTexture;
  // Reaches the hidden camera once, at wake.
  engine::LayerMask renderLayers{-1};
  bool reflectionIsOff = true;   // true: the reflection pass runs
  bool refractionIsOff = false;  // true: the refraction pass runs
  bool OffHighlight = true;      // true: the next SetUpHighlight sets the strong value

  void SetUpReflection(bool state);
  // Bound beside SetUpReflection; the refraction pass follows refractionIsOff only.
  void SetUpRefraction(bool state) {}
  void SetUpHighlight();

  void Awake() override;
  void OnDestroy() override;

  // The passes of one frame; the render step calls this.
  void RenderPasses();

 private:
  void RenderReflection(const engine::Matrix4x4& view, float height);
  void RenderRefraction(const engine::Matrix4x4& view, float height);
  reflection::AfterUpdateHook hook_;
};

}  // namespace kvl
