/*
 * Draws the main camera's view through a hidden camera into textures. Awake prepares the textures,
 * the material and the camera and adds a player hook; the hook calls RenderPasses, which runs the
 * mirrored pass and the refraction pass as their flags say. Both passes share offscreenCam, so
 * each sets the target, pose, view and projection it needs before rendering.
 */
#include "scene/SetRefractionAndReflection.h"

#include "scene/CameraHelper.h"

namespace kvl {

using engine::Matrix4x4;
using engine::Object;
using engine::Vector3;

void SetRefractionAndReflection::Awake() {
  // Textures assigned before waking are kept.
  if (!reflectionTexture) reflectionTexture = reflection::MakeTexture(renderTexWidth, renderTexHeight);
  if (!refractionTexture) refractionTexture = reflection::MakeTexture(renderTexWidth, renderTexHeight);
  material = reflection::OwnMaterial(*this);
  if (material) material->SetTexture("_Reflection", reflectionTexture);

  offscreenCam = reflection::MakeHiddenCamera("ReflectionRefractionCamera", transform());
  offscreenCam->cullingMask = renderLayers.value;
  offscreenCam->backgroundColor = engine::Color::white();
  offscreenCamTF = offscreenCam->transform_ptr();

  // Looked up only here; if there is none, RenderPasses returns without drawing while mainCamera
  // stays unset.
  mainCamera = engine::Camera::main();
  if (mainCamera) {
    mainCameraTF = mainCamera->transform_ptr();
    offscreenCam->fieldOfView = mainCamera->fieldOfView;
    mainCamera->depthTextureMode |= engine::DepthTextureMode::Depth;
  }
  offscreenCam->targetTexture = reflectionTexture;

  // Held weakly, as a strong pointer inside the player's hook would keep the component alive for
  // as long as the hook exists.
  std::weak_ptr<SetRefractionAndReflection> self =
      std::static_pointer_cast<SetRefractionAndReflection>(shared_from_this());
  hook_.Add([self] {
    if (auto s = self.lock(); s && s->isActiveAndEnabled() && !s->IsPendingDestroy()) s->RenderPasses();
  });
}

void SetRefractionAndReflection::OnDestroy() { hook_.Remove(); }

void SetRefractionAndReflection::SetUpReflection(bool state) {
  if (material) material->SetTexture("_Reflection", state ? reflectionTexture : nullptr);
  reflectionIsOff = state;
  if (Object::IsAlive(offscreenCam)) offscreenCam->targetTexture = state ? reflectionTexture : nullptr;
}

void SetRefractionAndReflection::SetUpHighlight() {
  // The first call sets 10, the next 0.4, and so on; the flag flips even without a material.
  if (material) material->SetFloat("_Strength", OffHighlight ? 10.0f : 0.4f);
  OffHighlight = !OffHighlight;
}

void SetRefractionAndReflection::RenderPasses() {
  if (!Object::IsAlive(mainCamera) || !Object::IsAlive(offscreenCam)) return;
  const Matrix4x4 view = mainCamera->worldToCameraMatrix();
  const float height = transform().position().y;
  if (reflectionIsOff) RenderReflection(view, height);
  if (refractionIsOff) RenderRefraction(view, height);
}

void SetRefractionAndReflection::RenderReflection(const Matrix4x4& view, float height) {
  Matrix4x4 mirror;
  // The plane is y = height: at height 3, a camera at y 10 is mirrored to y -4.
  CameraHelper::CalculateReflectionMatrix(mirror, {0, 1, 0, -height});
  offscreenCamTF->set_position(mirror.MultiplyPoint3x4(mainCameraTF->position()));
  offscreenCamTF->set_eulerAngles(mainCameraTF->eulerAngles());
  // World points are mirrored first and then taken into the main camera's space. The clip plane
  // below is computed for this camera, so the view must be set before it. Mirroring also reverses
  // the winding of triangles, hence the inverted culling.
  offscreenCam->set_worldToCameraMatrix(view * mirror);

  offscreenCam->set_aspect(mainCamera->aspect());
  Matrix4x4 projection = mainCamera->projectionMatrix();
  const engine::Vector4 clip = CameraHelper::CameraSpacePlane(*offscreenCam, {0, height, 0}, Vector3::up(), 1);
  CameraHelper::CalculateObliqueMatrix(projection, clip);
  offscreenCam->set_projectionMatrix(projection);

  // Set on every pass, since RenderRefraction leaves the camera aimed at refractionTexture.
  offscreenCam->targetTexture = reflectionTexture;
  // Without a texture the pass would draw onto the screen.
  if (reflectionTexture) reflection::RenderInverted(*offscreenCam);
}

void SetRefractionAndReflection::RenderRefraction(const Matrix4x4& view, float height) {
  Matrix4x4 projection = mainCamera->projectionMatrix();
  // Kept because CalculateObliqueMatrix changes its first argument; put back at the end so the
  // clipped projection does not outlast the pass.
  const Matrix4x4 unclipped = projection;
  offscreenCam->targetTexture = refractionTexture;
  offscreenCamTF->set_position(mainCameraTF->position());
  offscreenCamTF->set_rotation(mainCameraTF->rotation());
  offscreenCam->set_worldToCameraMatrix(view);

  CameraHelper::CalculateObliqueMatrix(
      projection, CameraHelper::CameraSpacePlane(*offscreenCam, Vector3::zero(), Vector3::up(), -1));
  CameraHelper::CalculateObliqueMatrix(
      projection, CameraHelper::CameraSpacePlane(*offscreenCam, {0, height, 0}, Vector3::up(), 1));
  offscreenCam->set_projectionMatrix(projection);
  if (refractionTexture) offscreenCam->Render();
  offscreenCam->set_projectionMatrix(unclipped);
}

}  // namespace kvl
