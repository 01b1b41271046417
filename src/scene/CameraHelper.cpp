/*
 * Builds the matrices for planar reflection: a mirror about a plane, that plane in camera space,
 * and a projection clipped by it. A caller sets the camera's view matrix first, takes the plane
 * from CameraSpacePlane and passes it to CalculateObliqueMatrix.
 */
#include "scene/CameraHelper.h"

#include <cmath>

namespace kvl {

using engine::Matrix4x4;
using engine::Vector3;
using engine::Vector4;

float CameraHelper::sgn(float a) {
  if (a > 0.0f) return 1.0f;
  if (a < 0.0f) return -1.0f;
  return 0.0f;
}

void CameraHelper::CalculateObliqueMatrix(Matrix4x4& projection, Vector4 clipPlane) {
  // q is the far frustum corner on the plane's side, taken back to camera space. The scale s keeps
  // its depth: new z = s * (plane . q) - w = 2 - 1 = 1.
  const Vector4 q = projection.inverse() * Vector4(sgn(clipPlane.x), sgn(clipPlane.y), 1.0f, 1.0f);
  const float s = 2.0f / Vector4::Dot(clipPlane, q);
  // Tested before the first write, so a refused plane leaves no half-changed row.
  if (!std::isfinite(s)) return;
  // Third row = s * plane - fourth row: clip-space z + w becomes s * (plane . p).
  Element(projection, 2) = s * clipPlane.x - Element(projection, 3);
  Element(projection, 6) = s * clipPlane.y - Element(projection, 7);
  Element(projection, 10) = s * clipPlane.z - Element(projection, 11);
  Element(projection, 14) = s * clipPlane.w - Element(projection, 15);
}

Vector4 CameraHelper::CameraSpacePlane(const engine::Camera& cam, Vector3 pos, Vector3 normal, float sideSign) {
  const Vector3 offsetPos = pos + normal * clipPlaneOffset;
  const Matrix4x4 m = cam.worldToCameraMatrix();
  const Vector3 p = m.MultiplyPoint3x4(offsetPos);
  const Vector3 n = m.MultiplyVector(normal).normalized() * sideSign;
  // With an identity view, height 5, normal up and sign 1 this gives (0, 1, 0, -5.02).
  return {n.x, n.y, n.z, -Vector3::Dot(p, n)};
}

void CameraHelper::CalculateReflectionMatrix(Matrix4x4& r, Vector4 plane) {
  const float a = plane.x, b = plane.y, c = plane.z, d = plane.w;
  r.m[0][0] = 1 - 2 * a * a;  r.m[0][1] = -2 * a * b;     r.m[0][2] = -2 * a * c;     r.m[0][3] = -2 * a * d;
  r.m[1][0] = -2 * a * b;     r.m[1][1] = 1 - 2 * b * b;  r.m[1][2] = -2 * b * c;     r.m[1][3] = -2 * b * d;
  r.m[2][0] = -2 * a * c;     r.m[2][1] = -2 * b * c;     r.m[2][2] = 1 - 2 * c * c;  r.m[2][3] = -2 * c * d;
  r.m[3][0] = 0;              r.m[3][1] = 0;              r.m[3][2] = 0;              r.m[3][3] = 1;
}

}  // namespace kvl
