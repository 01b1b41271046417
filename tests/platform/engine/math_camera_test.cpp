/*
 * Checks the rotation, vector, matrix, bounds and layer helpers, then how a camera converts
 * between screen and world. Results are mostly compared within a tolerance, as the values come
 * from float arithmetic. The camera tests rely on the default screen of 1136 by 640, whose centre
 * is (568, 320). The third screen coordinate is the distance along the camera's forward axis.
 */
#include <gmock/gmock.h>

#include "EngineTestUtil.h"

namespace kvl::engine::test {
namespace {

// Pixel checks pass a wider eps: near 1136 neighbouring floats are about 0.00012 apart, already
// more than the default allows.
void ExpectNear(Vector3 got, Vector3 want, const std::string& what, float eps = 1e-4f) {
  EXPECT_TRUE(Approximately(got, want, eps)) << what << ": got " << ToString(got) << " want " << ToString(want);
}

TEST(Math, EulerRotatesAndRoundTrips) {
  struct Case {
    Vector3 euler;
    Vector3 forward;  // where Vector3::forward() ends up
  };
  // A positive turn about x tips forward downwards. The last row expects pitch followed by yaw and
  // leaves the roll out, because roll turns about forward itself and is applied first.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}},   {{0, 90, 0}, {1, 0, 0}},   {{0, 180, 0}, {0, 0, -1}},
      {{90, 0, 0}, {0, -1, 0}}, {{-90, 0, 0}, {0, 1, 0}},  {{0, 0, 90}, {0, 0, 1}},
      {{30, 45, 60}, Quaternion::AngleAxis(45, Vector3::up()) * (Quaternion::AngleAxis(30, Vector3::right()) * Vector3::forward())},
  };
  for (const auto& c : cases) {
    Quaternion q = Quaternion::Euler(c.euler);
    ExpectNear(q * Vector3::forward(), c.forward, "forward of " + ToString(c.euler));
    // Compares rotations and not angles, since different angles can describe the same rotation,
    // for example at a pitch of 90.
    EXPECT_TRUE(Approximately(Quaternion::Euler(q.eulerAngles()), q)) << ToString(c.euler);
    EXPECT_TRUE(Approximately(q * Quaternion::Inverse(q), Quaternion::identity()));
  }
  ExpectNear(Quaternion::Euler(0, -90, 0).eulerAngles(), {0, 270, 0}, "angles wrap into [0, 360)");
  ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), {0, 1, 0}, "roll moves right to up");
}

TEST(Math, LookRotationAndAngles) {
  Quaternion q = Quaternion::LookRotation({1, 0, 0});
  ExpectNear(q * Vector3::forward(), {1, 0, 0}, "forward");
  ExpectNear(q * Vector3::up(), {0, 1, 0}, "up");
  // Forward and the default up are parallel here, so their cross product gives no side axis. Only
  // forward is checked, as the roll is not determined.
  ExpectNear(Quaternion::LookRotation({0, 1, 0}) * Vector3::forward(), {0, 1, 0}, "forward parallel to up");
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), q), 90, 1e-3);
  EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {0, 0, -1}), 90, 1e-4);
  ExpectNear(Vector3::Cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1}, "cross");
  // q is a yaw of 90 degrees, so halfway is a yaw of 45.
  EXPECT_TRUE(Approximately(Quaternion::Slerp(Quaternion::identity(), q, 0.5f), Quaternion::Euler(0, 45, 0)));
  // Zero has no direction; the result stays zero instead of dividing by a length of 0.
  EXPECT_EQ(Vector3::zero().normalized(), Vector3::zero());
}

TEST(Math, MatrixInverseAndBounds) {
  Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 3, 4});
  Matrix4x4 id = m * m.inverse();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(id(i, j), i == j ? 1 : 0, 1e-5) << i << "," << j;
  // Scaling y by 0 flattens space and cannot be undone; inverse then returns a default matrix
  // instead of failing.
  Matrix4x4 singular = Matrix4x4::Scale({1, 0, 1});
  EXPECT_EQ(singular.inverse(), Matrix4x4{});

  Bounds b{{0, 0, 0}, {2, 2, 2}};
  // The box starts at -1 to 1 on each axis. The point lies outside on x alone, so just the upper x
  // bound moves, to 3.
  b.Encapsulate(Vector3{3, 0, 0});
  ExpectNear(b.min(), {-1, -1, -1}, "min");
  ExpectNear(b.max(), {3, 1, 1}, "max");
  EXPECT_TRUE(b.Contains({2.5f, 0, 0}));
  // The lower edges belong to the rectangle and the upper ones do not, so adjoining rectangles
  // share no point.
  EXPECT_TRUE((Rect{0, 0, 10, 10}).Contains({0, 9.9f}));
  EXPECT_FALSE((Rect{0, 0, 10, 10}).Contains({10, 0}));
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(LayerMask::NameToLayer("nope"), -1);
}

using CameraTest = EngineTest;

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCamera) {
  auto plain = GameObject::Create("plain")->AddComponent<Camera>();
  auto off = GameObject::Create("off");
  off->set_tag("MainCamera");
  off->AddComponent<Camera>()->set_enabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  auto go = GameObject::Create("main");
  go->set_tag("MainCamera");
  auto cam = go->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), cam);
  // The untagged camera counts here and the disabled one does not, which leaves plain and main.
  EXPECT_EQ(Camera::allCameras().size(), 2u);
}

TEST_F(CameraTest, ScreenAndWorldConvertConsistently) {
  auto go = GameObject::Create("cam");
  go->transform().set_position({0, 5, -10});
  go->transform().set_eulerAngles({20, 30, 0});
  auto cam = go->AddComponent<Camera>();
  for (bool ortho : {false, true}) {
    cam->orthographic = ortho;
    // The screen centre lies on the camera's forward axis.
    Vector3 ahead = go->transform().position() + go->transform().forward() * 7;
    ExpectNear(cam->WorldToScreenPoint(ahead), {568, 320, 7}, "centre", 1e-3f);
    const Vector3 screens[] = {{0, 0, 1}, {1136, 640, 50}, {100, 500, 3.5f}};
    for (Vector3 s : screens) {
      // Going to the world and back must return the same pixel and depth, in both projections.
      Vector3 w = cam->ScreenToWorldPoint(s);
      ExpectNear(cam->WorldToScreenPoint(w), s, "round trip " + ToString(s), 1e-3f);
      Ray ray = cam->ScreenPointToRay(s);
      EXPECT_NEAR(ray.direction.magnitude(), 1, 1e-5);
      // A point anywhere along the ray must land on the pixel it came from. Depth is left out,
      // because 5 units along a slanted ray are not 5 units of depth.
      Vector3 onRay = cam->WorldToScreenPoint(ray.GetPoint(5));
      EXPECT_NEAR(onRay.x, s.x, 1e-2) << ToString(s);
      EXPECT_NEAR(onRay.y, s.y, 1e-2) << ToString(s);
    }
  }
}

TEST_F(CameraTest, PerspectiveEdgesFollowTheFieldOfView) {
  auto go = GameObject::Create("cam");
  auto cam = go->AddComponent<Camera>();
  // At distance d the top edge is d * tan(fov / 2) above the axis.
  float top = 10 * std::tan(30 * kDeg2Rad);
  ExpectNear(cam->WorldToScreenPoint({0, top, 10}), {568, 640, 10}, "top edge", 1e-3f);
  // The width follows the aspect ratio: 5.77 * 1.775 is about 10.25.
  float right = top * 1136.0f / 640.0f;
  ExpectNear(cam->WorldToScreenPoint({right, 0, 10}), {1136, 320, 10}, "right edge", 1e-3f);
  // The rect is given in fractions of the screen, so the right half starts at pixel 0.5 * 1136 =
  // 568.
  cam->rect = {0.5f, 0, 0.5f, 1};
  EXPECT_FLOAT_EQ(cam->pixelRect().x, 568);
  cam->set_worldToCameraMatrix(Matrix4x4::identity());  // set by hand: looks along -Z at the origin
  // 852 is the middle of that right half, 568 + 284, so the point lies straight ahead at depth 4.
  ExpectNear(cam->ScreenToWorldPoint({852, 320, 4}), {0, 0, -4}, "custom view");
}

}  // namespace
}  // namespace kvl::engine::test
