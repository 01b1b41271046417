#include <gmock/gmock.h>

#include <cmath>

#include "motion_support.h"
#include "platform/engine/DebugLines.h"
#include "scene/FishAnimation.h"

namespace kvl::test {
namespace {

// A fish two units right of its parent (a school at (10, 0, 10)), started.
class FishTest : public FrameTest {
 protected:
  FishTest() {
    school = e::GameObject::Create("school");
    school->transform().set_position({10, 0, 10});
    auto go = e::GameObject::Create("fish");
    go->transform().SetParent(school->transform_ptr());
    go->transform().set_position({12, 0, 10});
    fish = go->AddComponent<FishAnimation>();
    Frames(1);
  }
  e::Transform& T() { return fish->transform(); }
  // Places the fish and sends it swimming toward `target`, as a chosen target does.
  void Swim(e::Vector3 from, float yaw, e::Vector3 target) {
    fish->SetSpawnPosition(from);
    T().set_eulerAngles({0, yaw, 0});
    fish->targetPos = target;
    fish->ready = false;
    fish->intervalTime = 1;
  }

  std::shared_ptr<e::GameObject> school;
  std::shared_ptr<FishAnimation> fish;
};

TEST_F(FishTest, StartTakesTheSpawnPointAndTheOffsetFromTheParent) {
  ExpectNear(fish->originPosition, {12, 0, 10});
  ExpectNear(fish->originalDeltaPos, {2, 0, 0});
  // The first frame already chose a target: the initial pause is 0.
  EXPECT_FALSE(fish->ready);
}

TEST_F(FishTest, TargetsAndPausesStayInTheirRanges) {
  fish->moveRange = 3;
  fish->maxIntervalTime = 0.25f;
  int chosen = 0;
  e::Vector3 last = fish->targetPos;
  for (int i = 0; i < 400; ++i) {
    Frames(1);
    if (fish->targetPos == last) continue;
    last = fish->targetPos;
    ++chosen;
    EXPECT_LE(std::fabs(last.x - 12), 3.0f);
    EXPECT_LE(std::fabs(last.z - 10), 3.0f);
    EXPECT_EQ(last.y, 0);
    EXPECT_GE(fish->intervalTime, 0);
    EXPECT_LE(fish->intervalTime, 0.25f);
  }
  EXPECT_GT(chosen, 10);
}

TEST_F(FishTest, OneFrameOfTurningTowardTheTarget) {
  struct Case {
    e::Vector3 target;
    float yaw, wantAngle, wantYaw;
  };
  const Case cases[] = {
      {{10, 0, 0}, 0, 90, 56.25f},        // right: 5/8 of the way in one 1/8 s frame
      {{-10, 0, 0}, 0, -90, 303.75f},     // left: negative heading
      {{0, 0, -10}, 0, 180, 112.5f},      // behind
      {{0, 0, 10}, 350, 0, 356.25f},      // the short way round, through 360
      {{0, 0, 10}, 0.5f, 0, 0},           // close enough: snaps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wantYaw);
    Swim({0, 0, 0}, c.yaw, c.target);
    Frames(1);
    EXPECT_NEAR(fish->angle, c.wantAngle, 1e-3);
    EXPECT_NEAR(std::fmod(T().eulerAngles().y + 360, 360), c.wantYaw, 1e-3);
    // Then one step of 2.5 * 1/8 along the new heading.
    const float rad = c.wantYaw * e::kDeg2Rad;
    ExpectNear(T().position(), e::Vector3{std::sin(rad), 0, std::cos(rad)} * 0.3125f);
  }
}

TEST_F(FishTest, SwimsAtFullSpeedThenLandsExactlyOnTheTarget) {
  Swim({0, 0, 0}, 0, {0, 0, 10});
  struct Step {
    int frames;
    float z;
    bool ready;
  };
  // Full speed while farther than 0.375; the 32nd frame eases in all the way.
  const Step steps[] = {{1, 0.3125f, false}, {30, 9.375f, false}, {31, 9.6875f, false}, {32, 10, true}};
  int done = 0;
  for (const Step& s : steps) {
    Frames(s.frames - done);
    done = s.frames;
    SCOPED_TRACE(s.frames);
    EXPECT_NEAR(T().position().z, s.z, 1e-3);
    EXPECT_EQ(fish->ready, s.ready);
  }
  ExpectNear(T().position(), {0, 0, 10}, 1e-5f);  // exact up to the parent's space
  EXPECT_EQ(fish->timer, 0);
  Frames(7);  // waits out the 1 s pause
  EXPECT_TRUE(fish->ready);
  Frames(1);
  EXPECT_FALSE(fish->ready);
}

TEST_F(FishTest, EasingInScalesWithTheFishSize) {
  T().set_localScale({2, 2, 2});
  Swim({0, 0, 0}, 0, {0, 0, 0.3f});
  Frames(1);  // k = 2.5 * 0.125 / 2 * 5 = 0.78125
  EXPECT_NEAR(T().position().z, 0.234375f, 1e-5);
  EXPECT_FALSE(fish->ready);
  Frames(1);  // within 0.02 of the target now: put on it
  EXPECT_NEAR(T().position().z, 0.3f, 1e-6);
  EXPECT_TRUE(fish->ready);
}

TEST_F(FishTest, ASwimLongerThanFiveSecondsIsGivenUpWhereTheFishIs) {
  Swim({0, 0, 0}, 0, {0, 0, 100});
  Frames(40);
  EXPECT_NEAR(T().position().z, 12.5f, 1e-3);
  EXPECT_FALSE(fish->ready);
  Frames(1);  // timer 5.125
  EXPECT_NEAR(T().position().z, 12.5f, 1e-3);
  EXPECT_TRUE(fish->ready);
  EXPECT_EQ(fish->timer, 0);
}

TEST_F(FishTest, PutBackBesideTheParentWhenItMovesFarAway) {
  struct Case {
    e::Vector3 parent;
    bool putBack;
  };
  const Case cases[] = {
      {{312, 0, 10}, false},  // exactly 300 in x from the spawn point (12, 0, 10)
      {{312.5f, 0, 10}, true},
      {{12, 0, 310.5f}, true},
      {{-290, 0, -290}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parent.x);
    fish->SetSpawnPosition({12, 0, 10});
    fish->ready = false;
    school->transform().set_position(c.parent);
    Frames(1);
    EXPECT_EQ(fish->ready, c.putBack);
    if (c.putBack) {
      ExpectNear(T().position(), c.parent + e::Vector3{2, 0, 0});
      ExpectNear(fish->originPosition, c.parent + e::Vector3{2, 0, 0});
    }
    school->transform().set_position({10, 0, 10});
  }
}

TEST_F(FishTest, DebugLinesAreRedAndOutlineTheRectangle) {
  e::DebugLines::Clear();
  FishAnimation::DrawLine({1, 2, 3, 4});
  fish->DrawPath({0, 0, 0}, {1, 1, 1});
  const auto lines = e::DebugLines::Current();
  ASSERT_EQ(lines.size(), 5u);
  const e::Vector3 corners[] = {{1, 2, 0}, {1, 6, 0}, {4, 6, 0}, {4, 2, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(lines[i].start, corners[i]);
    EXPECT_EQ(lines[i].end, corners[(i + 1) % 4]);
  }
  EXPECT_EQ(lines[4].end, (e::Vector3{1, 1, 1}));
  for (const auto& l : lines) EXPECT_EQ(l.color, e::Color::red());
  Frames(1);
  EXPECT_TRUE(e::DebugLines::Current().empty());  // shown for one frame
}

}  // namespace
}  // namespace kvl::test
