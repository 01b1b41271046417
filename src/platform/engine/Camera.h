#pragma once
// A camera without rendering: projection, view and screen/world conversions.  The camera
// looks along its transform's forward; camera space looks along -Z (view = flip Z of the
// camera's world-to-local).  Screen points are pixels from the bottom left with z the
// distance in front of the camera, consistent with Screen::width()/height() and `rect`.
// Matrices set by hand replace the computed ones until reset.  A camera with a target
// texture takes its pixel size from the texture.  Render() (Graphics.h) draws by hand.
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/RenderTexture.h"

namespace kvl::engine {

class Camera : public Behaviour {
 public:
  const char* TypeName() const override { return "Camera"; }

  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  bool orthographic = false;
  float orthographicSize = 5;  // half the vertical view size
  float depth = 0;
  int cullingMask = -1;  // every layer
  Rect rect{0, 0, 1, 1};  // viewport, normalised
  Color backgroundColor{0.19f, 0.3f, 0.47f, 0};
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  int depthTextureMode = 0;  // DepthTextureMode bits
  // Null: the screen.
  std::shared_ptr<RenderTexture> targetTexture;

  // Draws the camera's view now, enabled or not (Graphics.h).
  void Render();

  // First enabled camera on an active object tagged "MainCamera", in creation order.
  static std::shared_ptr<Camera> main();
  static std::vector<std::shared_ptr<Camera>> allCameras();

  Rect pixelRect() const;
  float aspect() const;  // pixel width / height, unless set
  void set_aspect(float a) { customAspect_ = a; }
  void ResetAspect() { customAspect_.reset(); }

  Matrix4x4 projectionMatrix() const;
  void set_projectionMatrix(const Matrix4x4& m) { customProjection_ = m; }
  void ResetProjectionMatrix() { customProjection_.reset(); }
  Matrix4x4 worldToCameraMatrix() const;
  void set_worldToCameraMatrix(const Matrix4x4& m) { customView_ = m; }
  void ResetWorldToCameraMatrix() { customView_.reset(); }
  Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }

  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  // Ray from the near plane through the screen point.
  Ray ScreenPointToRay(Vector3 screen) const;
  Ray ViewportPointToRay(Vector3 viewport) const;

 private:
  // Viewport (0..1, z = distance) to view space.
  Vector3 ViewportToView(Vector3 viewport) const;
  std::optional<Matrix4x4> customProjection_;
  std::optional<Matrix4x4> customView_;
  std::optional<float> customAspect_;
};

}  // namespace kvl::engine
