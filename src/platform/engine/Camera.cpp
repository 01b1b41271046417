/*
 * Computes a camera's matrices and converts points between world, view, viewport and screen space.
 * Forward conversions run world to viewport to pixels; the inverse ones go back through the
 * inverted projection and view matrices. Matrices and aspect are worked out on each call from the
 * transform, the public fields and the target size, unless a custom value is set.
 */
#include "platform/engine/Camera.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Internal.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"

namespace kvl::engine {

namespace {

struct NearFar {
  Vector3 nearView, farView;
};

// Points of the viewport position on the near and far planes, in view space.
NearFar Unproject(const Matrix4x4& projection, Vector3 viewport) {
  // Viewport 0..1 maps to -1..1, so the centre 0.5 becomes 0; depth -1 is the near plane and 1 the
  // far plane.
  Matrix4x4 inv = projection.inverse();
  float nx = viewport.x * 2 - 1, ny = viewport.y * 2 - 1;
  return {inv.MultiplyPoint({nx, ny, -1}), inv.MultiplyPoint({nx, ny, 1})};
}

}  // namespace

std::shared_ptr<Camera> Camera::main() {
  for (const auto& go : TheWorld().LiveObjects()) {
    if (!go->CompareTag("MainCamera") || !go->activeInHierarchy()) continue;
    for (const auto& cam : go->GetComponents<Camera>())
      if (cam->enabled()) return cam;
  }
  return nullptr;
}

std::vector<std::shared_ptr<Camera>> Camera::allCameras() {
  std::vector<std::shared_ptr<Camera>> out;
  for (const auto& go : TheWorld().LiveObjects())
    for (auto& cam : go->GetComponents<Camera>())
      if (cam->isActiveAndEnabled()) out.push_back(std::move(cam));
  return out;
}

Rect Camera::pixelRect() const {
  const bool toTexture = targetTexture != nullptr;
  float w = static_cast<float>(toTexture ? targetTexture->width() : Screen::width());
  float h = static_cast<float>(toTexture ? targetTexture->height() : Screen::height());
  return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::aspect() const {
  if (customAspect_) return *customAspect_;
  Rect p = pixelRect();
  // A rectangle without height gives 1, which avoids a division by zero.
  return p.height > 0 ? p.width / p.height : 1;
}

Matrix4x4 Camera::projectionMatrix() const {
  if (customProjection_) return *customProjection_;
  if (!orthographic) return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
  // With orthographicSize 5 and aspect 1.5 the view spans -7.5..7.5 across and -5..5 up.
  float h = orthographicSize, w = h * aspect();
  return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  if (customView_) return *customView_;
  const Transform& t = transform();
  // Camera space looks along -Z; the camera's own scale does not count.
  Matrix4x4 cameraToWorld = Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one());
  // The flip is applied after the world-to-local step, so a point 10 units ahead of the camera
  // gets view z -10.
  return Matrix4x4::Scale({1, 1, -1}) * cameraToWorld.inverse();
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
  Vector4 clip = projectionMatrix() * Vector4(view, 1);
  // Keeps the division finite for points level with a perspective camera, where w is 0.
  float w = std::fabs(clip.w) < 1e-20f ? 1e-20f : clip.w;
  return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, -view.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
  Rect p = pixelRect();
  return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
  Rect p = pixelRect();
  return {p.width != 0 ? (s.x - p.x) / p.width : 0, p.height != 0 ? (s.y - p.y) / p.height : 0, s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ViewportToView(Vector3 viewport) const {
  NearFar nf = Unproject(projectionMatrix(), viewport);
  float span = nf.farView.z - nf.nearView.z;
  // Finds where view z equals minus the requested distance on the line between the planes. For a
  // perspective camera with planes 0.3 and 1000, distance 0.3 gives t = 0 and 1000 gives t = 1.
  // Distances outside the planes extrapolate.
  float t = span != 0 ? (-viewport.z - nf.nearView.z) / span : 0;
  return nf.nearView + (nf.farView - nf.nearView) * t;
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  return cameraToWorldMatrix().MultiplyPoint3x4(ViewportToView(viewport));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
  NearFar nf = Unproject(projectionMatrix(), viewport);
  Matrix4x4 toWorld = cameraToWorldMatrix();
  // Both plane points go to world space before subtracting, so the direction includes the camera's
  // rotation.
  Vector3 a = toWorld.MultiplyPoint3x4(nf.nearView), b = toWorld.MultiplyPoint3x4(nf.farView);
  return {a, (b - a).normalized()};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

}  // namespace kvl::engine
