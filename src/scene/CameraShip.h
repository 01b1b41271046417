#pragma once
// Sits on one ship object whose mesh renderer samples "_Reflection" and "_Refraction":
// after every frame's update a hidden child camera renders, relative to the reference
// camera `renderCamera`, the view mirrored about the object's height and the view below
// the water into two small textures.
#include <memory>

#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/Material.h"
#include "platform/engine/Math.h"
#include "platform/engine/RenderTexture.h"
#include "scene/ReflectionSupport.h"

namespace kvl {

class CameraShip : public engine::ScriptComponent {
 public:
  const char* TypeName() const override { return "CameraShip"; }

  // Layer 4 never reaches the passes.
  static constexpr int kExcludedLayers = 0x10;

  std::shared_ptr<engine::Camera> renderCamera;
  std::shared_ptr<engine::Material> material;
  int renderTexWidth = 128;
  int renderTexHeight = 128;
  std::shared_ptr<engine::Camera> offscreenCam;
  std::shared_ptr<engine::RenderTexture> reflectionTexture;
  std::shared_ptr<engine::RenderTexture> refractionTexture;
  engine::LayerMask renderLayers{-1};
  bool renderReflection = true;
  bool reflectionIsOn = true;
  bool refractionIsOn = true;
  bool isFandCamera = false;  // start found the reference camera
  bool isShow = false;        // enabled

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The passes of one frame, when shown and set up; the render step calls this.
  void RenderPasses();

 private:
  void SetupOffscreenRendering();
  void RenderReflectionAndRefraction();
  void RenderReflection(const engine::Matrix4x4& view, int layers);
  void RenderRefraction(const engine::Matrix4x4& view, int layers);
  void BindTextures(bool bound);
  reflection::AfterUpdateHook hook_;
};

}  // namespace kvl
