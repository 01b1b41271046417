/*
 * Compares the CameraHelper plane and matrix functions with results worked out by hand. Planes are
 * (normal, d) with normal * p + d = 0, matrices are indexed m[row][column] and multiply column
 * vectors, and camera space looks along -Z. The plane and oblique tests share these conventions,
 * so a sign change in one helper must be matched in the others.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/engine/Engine.h"
#include "scene/CameraHelper.h"

namespace kvl {
namespace {

using engine::Matrix4x4;
using engine::Vector3;
using engine::Vector4;

void ExpectNear(Vector4 got, Vector4 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-5) << what;
  EXPECT_NEAR(got.y, want.y, 1e-5) << what;
  EXPECT_NEAR(got.z, want.z, 1e-5) << what;
  EXPECT_NEAR(got.w, want.w, 1e-5) << what;
}

// Perspective of 90 degrees, aspect 1, near 1, far 3, written out by hand.
Matrix4x4 HandProjection() {
  Matrix4x4 p;
  p.m[0][0] = 1;
  p.m[1][1] = 1;
  // With near 1 and far 3 this is -(3 + 1) / (3 - 1) = -2, and the next element is -2 * 3 * 1 / (3
  // - 1) = -3. Elements not written here must be zero by default.
  p.m[2][2] = -2;
  p.m[2][3] = -3;
  p.m[3][2] = -1;
  return p;
}

// NaN is neither above nor below zero and must give 0, as both signed zeros do.
TEST(RenderCameraHelper, Sgn) {
  const struct {
    float in, out;
  } cases[] = {{0.0f, 0}, {-0.0f, 0}, {2.5f, 1}, {-0.1f, -1}, {std::numeric_limits<float>::quiet_NaN(), 0},
               {std::numeric_limits<float>::infinity(), 1}};
  for (const auto& c : cases) EXPECT_EQ(CameraHelper::sgn(c.in), c.out) << c.in;
}

TEST(RenderCameraHelper, ElementIndexIsRowPlusFourTimesColumn) {
  Matrix4x4 m;
  // Here the result is a writable reference into the matrix; the call below reads from a
  // temporary.
  CameraHelper::Element(m, 14) = 7;  // row 2, column 3
  EXPECT_EQ(m.m[2][3], 7);
  EXPECT_EQ(CameraHelper::Element(HandProjection(), 11), -1);  // row 3, column 2
}

TEST(RenderCameraHelper, CameraSpacePlane) {
  engine::Player player(engine::PlayerOptions{.virtualClock = true});
  auto cam = engine::GameObject::Create("Cam")->AddComponent<engine::Camera>();
  // An identity view makes camera space equal world space, so these rows show only the 0.02 offset
  // along the normal, the normalizing and the side. The side is applied after the offset, which is
  // why -1 flips 0.02 as well.
  cam->set_worldToCameraMatrix(Matrix4x4::identity());
  const struct {
    Vector3 pos, normal;
    float side;
    Vector4 plane;
    const char* what;
  } identityCases[] = {
      {{0, 0, 0}, {0, 1, 0}, 1, {0, 1, 0, -0.02f}, "up, side 1"},
      {{0, 0, 0}, {0, 1, 0}, -1, {0, -1, 0, 0.02f}, "up, side -1"},
      {{0, 3, 0}, {0, 2, 0}, 1, {0, 1, 0, -3.04f}, "long normal: offset 0.02 x its length, then unit"},
      {{1, 2, 3}, {0, 0, 0}, 1, {0, 0, 0, 0}, "zero normal"},
  };
  for (const auto& c : identityCases) ExpectNear(CameraHelper::CameraSpacePlane(*cam, c.pos, c.normal, c.side), c.plane, c.what);

  // Camera at (0, 5, 0) looking along +Z: camera space is (x, y - 5, -z).
  cam->ResetWorldToCameraMatrix();
  // The reset above drops the identity override, so the transform determines the view again.
  cam->transform().set_position({0, 5, 0});
  // The offset lifts the plane to y = 1.02, which is 1.02 - 5 = -3.98 in camera space, hence d =
  // 3.98.
  ExpectNear(CameraHelper::CameraSpacePlane(*cam, {0, 1, 0}, Vector3::up(), 1), {0, 1, 0, 3.98f}, "below the camera");
  // Turned to look along +X: world up stays camera up, world +X is camera -Z.
  cam->transform().set_rotation(engine::Quaternion::Euler(0, 90, 0));
  // The offset pulls the wall to x = 9.98, camera z = -9.98, and its normal -X becomes camera +Z.
  ExpectNear(CameraHelper::CameraSpacePlane(*cam, {10, 0, 0}, {-1, 0, 0}, 1), {0, 0, 1, 9.98f}, "wall ahead");
}

TEST(RenderCameraHelper, ReflectionMatrix) {
  Matrix4x4 r;
  // A point moves by -2 * (normal * p + d) along the normal: y = 1 lies 2 below the plane y = 3
  // and lands on 5. The same formula gives the translation element -2 * -3 * 1 = 6.
  CameraHelper::CalculateReflectionMatrix(r, {0, 1, 0, -3});
  EXPECT_EQ(r.MultiplyPoint3x4({5, 1, 2}), (Vector3{5, 5, 2}));
  Matrix4x4 want = Matrix4x4::identity();
  want.m[1][1] = -1;
  want.m[1][3] = 6;
  EXPECT_EQ(r, want);

  // The formula needs a unit normal, hence the root of one half; its rounding is why this check is
  // approximate.
  const float h = std::sqrt(0.5f);
  CameraHelper::CalculateReflectionMatrix(r, {h, h, 0, 0});  // the plane x = -y
  EXPECT_TRUE(engine::Approximately(r.MultiplyPoint3x4({1, 0, 4}), {0, -1, 4}));
  CameraHelper::CalculateReflectionMatrix(r, {1, 0, 0, -2});  // the plane x = 2
  EXPECT_EQ(r.MultiplyPoint3x4({5, 1, 1}), (Vector3{-1, 1, 1}));
  // Directions ignore the translation part, so only the sign of x changes.
  EXPECT_EQ(r.MultiplyVector({1, 0, 0}), (Vector3{-1, 0, 0}));
}

// The new third row is s * plane minus the fourth row, with s = 2 / (plane * q) and q the far
// corner opposite the plane, taken back through the inverse projection. For the first case, 6 *
// (0, 0, -1, -2) - (0, 0, -1, 0) = (0, 0, -5, -12).
TEST(RenderCameraHelper, ObliqueMatrixReplacesOnlyTheThirdRow) {
  const struct {
    Vector4 plane;
    float row2[4];  // elements 2, 6, 10, 14
    const char* what;
  } cases[] = {
      // q = (0, 0, -1, 1/3), plane.q = 1/3, s = 6.
      {{0, 0, -1, -2}, {0, 0, -5, -12}, "near plane moved to 2"},
      // q = (1, 0, -1, 1/3), plane.q = 1.4 - 1/3, s = 1.875.
      {{0.6f, 0, -0.8f, -1}, {1.125f, 0, -0.5f, -1.875f}, "tilted plane"},
  };
  for (const auto& c : cases) {
    Matrix4x4 p = HandProjection();
    CameraHelper::CalculateObliqueMatrix(p, c.plane);
    for (int i = 0; i < 16; ++i) {
      // Element i is in row i % 4 and column i / 4, so i = 14 picks row2[3]; -1 marks elements
      // that must keep their old value.
      const int row2 = i % 4 == 2 ? i / 4 : -1;
      const float want = row2 >= 0 ? c.row2[row2] : CameraHelper::Element(HandProjection(), i);
      EXPECT_NEAR(CameraHelper::Element(p, i), want, 1e-5) << c.what << ", element " << i;
    }
  }
  // The far plane stays where it was: a point at distance 3 still maps to depth 1.
  Matrix4x4 p = HandProjection();
  CameraHelper::CalculateObliqueMatrix(p, {0, 0, -1, -2});
  EXPECT_NEAR(p.MultiplyPoint({0, 0, -3}).z, 1, 1e-5);
  // At distance 2, z = 10 - 12 = -2 and w = 2, so the clip plane itself now maps to the near depth
  // -1.
  EXPECT_NEAR(p.MultiplyPoint({0, 0, -2}).z, -1, 1e-5);
}

// A zero plane makes the divisor plane * q zero, and an all-zero projection has no inverse. The
// comparison is exact, so the matrix must come back unmodified.
TEST(RenderCameraHelper, ObliqueMatrixLeavesADegenerateCaseAlone) {
  const struct {
    Matrix4x4 projection;
    Vector4 plane;
    const char* what;
  } cases[] = {{HandProjection(), {0, 0, 0, 0}, "zero plane"}, {Matrix4x4{}, {0, 0, -1, -2}, "singular projection"}};
  for (const auto& c : cases) {
    Matrix4x4 p = c.projection;
    CameraHelper::CalculateObliqueMatrix(p, c.plane);
    EXPECT_EQ(p, c.projection) << c.what;
  }
}

}  // namespace
}  // namespace kvl
