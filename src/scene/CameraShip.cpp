/*
 * Renders a mirrored and a refracted view of the scene into two textures that the ship's material
 * samples. Awake installs a hook that calls RenderPasses after the update, and Start creates the
 * textures and the hidden camera once a reference camera is set. Both passes share that one
 * camera, so each sets its view, mask, target and projection anew. Enabling and disabling only
 * bind or unbind the textures and switch the passes.
 */
#include "scene/CameraShip.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Transform.h"
#include "scene/CameraHelper.h"

namespace kvl {

using engine::Matrix4x4;
using engine::Object;
using engine::Vector3;

void CameraShip::Awake() {
  // The hook holds a weak pointer, so it does not keep the component alive, and it does nothing
  // once the component is gone or about to be destroyed.
  std::weak_ptr<CameraShip> self = std::static_pointer_cast<CameraShip>(shared_from_this());
  hook_.Add([self] {
    if (auto s = self.lock(); s && !s->IsPendingDestroy()) s->RenderPasses();
  });
}

void CameraShip::OnDestroy() { hook_.Remove(); }

void CameraShip::OnEnable() {
  material = reflection::OwnMaterial(*this);
  isShow = true;
  // Before Start has made the textures this binds null; SetupOffscreenRendering binds again when
  // they exist.
  BindTextures(true);
}

void CameraShip::OnDisable() {
  isShow = false;
  BindTextures(false);
}

void CameraShip::BindTextures(bool bound) {
  if (!material) return;
  material->SetTexture("_Reflection", bound ? reflectionTexture : nullptr);
  material->SetTexture("_Refraction", bound ? refractionTexture : nullptr);
}

void CameraShip::Start() {
  if (!renderCamera) {
    engine::Debug::LogError("没有找到参照相机");
    return;
  }
  // Or-ed in, so depth modes already requested on the reference camera stay set.
  renderCamera->depthTextureMode |= engine::DepthTextureMode::Depth;
  isFandCamera = true;
  SetupOffscreenRendering();
}

void CameraShip::SetupOffscreenRendering() {
  if (renderReflection) {
    reflectionTexture = reflection::MakeTexture(renderTexWidth, renderTexHeight);
    refractionTexture = reflection::MakeTexture(renderTexWidth, renderTexHeight);
    BindTextures(true);
  }
  offscreenCam = reflection::MakeHiddenCamera("ShipReflectionRefractionCamera", transform());
}

void CameraShip::RenderPasses() {
  if (isShow && isFandCamera && Object::IsAlive(renderCamera) && Object::IsAlive(offscreenCam))
    RenderReflectionAndRefraction();
}

void CameraShip::RenderReflectionAndRefraction() {
  const Matrix4x4 view = renderCamera->worldToCameraMatrix();
  // Clears bit 4 whatever renderLayers says: a mask of 0xFF becomes 0xEF.
  const int layers = renderLayers.value & ~kExcludedLayers;
  if (reflectionIsOn) RenderReflection(view, layers);
  if (refractionIsOn) RenderRefraction(view, layers);
  // Detached after the passes so that the camera does not go on pointing at one of the textures.
  offscreenCam->targetTexture = nullptr;
}

void CameraShip::RenderReflection(const Matrix4x4& view, int layers) {
  const float height = transform().position().y;
  offscreenCam->backgroundColor = engine::Color::white();
  Matrix4x4 mirror;
  // Maps a height y to 2 * height - y: with the object at 3, a camera at 5 is mirrored to 1.
  CameraHelper::CalculateReflectionMatrix(mirror, {0, 1, 0, -height});

  engine::Transform& cam = offscreenCam->transform();
  const engine::Transform& reference = renderCamera->transform();
  cam.set_position(mirror.MultiplyPoint3x4(reference.position()));
  cam.set_rotation(reference.rotation());
  // The mirrored view is set explicitly, since position and rotation alone cannot express a
  // reflection. It must precede CameraSpacePlane, which reads this matrix.
  offscreenCam->set_worldToCameraMatrix(view * mirror);
  offscreenCam->cullingMask = layers;
  offscreenCam->targetTexture = reflectionTexture;

  const engine::Vector4 clip = CameraHelper::CameraSpacePlane(*offscreenCam, {0, height, 0}, Vector3::up(), 1);
  Matrix4x4 projection = renderCamera->projectionMatrix();
  offscreenCam->fieldOfView = renderCamera->fieldOfView;
  offscreenCam->set_aspect(renderCamera->aspect());
  CameraHelper::CalculateObliqueMatrix(projection, clip);
  offscreenCam->set_projectionMatrix(projection);
  // With an empty mask no layer is drawn, so a texture made earlier receives no scene objects.
  if (!renderReflection) offscreenCam->cullingMask = 0;
  // Without a texture the pass would draw onto the screen.
  if (reflectionTexture) reflection::RenderInverted(*offscreenCam);
}

void CameraShip::RenderRefraction(const Matrix4x4& view, int layers) {
  Matrix4x4 projection = renderCamera->projectionMatrix();
  // Kept because the next step overwrites projection with the clipped one; the camera gets this
  // copy back after rendering.
  const Matrix4x4 unclipped = projection;
  offscreenCam->cullingMask = layers;
  offscreenCam->targetTexture = refractionTexture;
  engine::Transform& cam = offscreenCam->transform();
  cam.set_position(renderCamera->transform().position());
  cam.set_rotation(renderCamera->transform().rotation());
  offscreenCam->set_worldToCameraMatrix(view);

  // The sign -1 turns the plane to face down. It lies at world height 0 + 0.02, independent of the
  // object's own height.
  const engine::Vector4 clip = CameraHelper::CameraSpacePlane(*offscreenCam, Vector3::zero(), Vector3::up(), -1);
  CameraHelper::CalculateObliqueMatrix(projection, clip);
  offscreenCam->set_projectionMatrix(projection);
  if (refractionTexture) offscreenCam->Render();
  offscreenCam->set_projectionMatrix(unclipped);
}

}  // namespace kvl
