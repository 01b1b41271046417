#pragma once
// Matrix and plane functions shared by the planar reflection components.  Matrices are
// the engine's; `Element` reads them by the column-major index (row + 4 * column) in
// which projection code is usually written.  A plane (a, b, c, d) holds the points p with
// a*p.x + b*p.y + c*p.z + d = 0.
#include "platform/engine/Camera.h"
#include "platform/engine/Math.h"

namespace kvl {

class CameraHelper {
 public:
  // How far CameraSpacePlane moves a plane along its normal, in world units: keeps what
  // touches the plane out of the clipped view.
  static constexpr float clipPlaneOffset = 0.02f;

  // 1 for a > 0, -1 for a < 0, 0 otherwise (0, -0 and NaN).
  static float sgn(float a);

  // Replaces the near plane of `projection` by `clipPlane`, given in camera space: only
  // its third row changes.  A plane the projection cannot map (it or the matrix
  // degenerate) leaves the matrix as it was.
  static void CalculateObliqueMatrix(engine::Matrix4x4& projection, engine::Vector4 clipPlane);

  // The world plane through `pos` with normal `normal`, moved clipPlaneOffset along the
  // normal, in the camera space of `cam` (its current world-to-camera matrix), facing
  // `sideSign`.  A normal of zero length gives the zero plane.
  static engine::Vector4 CameraSpacePlane(const engine::Camera& cam, engine::Vector3 pos, engine::Vector3 normal,
                                          float sideSign);

  // The mirror about `plane` (its normal unit length).
  static void CalculateReflectionMatrix(engine::Matrix4x4& reflectionMat, engine::Vector4 plane);

  static float& Element(engine::Matrix4x4& m, int index) { return m.m[index % 4][index / 4]; }
  static float Element(const engine::Matrix4x4& m, int index) { return m.m[index % 4][index / 4]; }
};

}  // namespace kvl
