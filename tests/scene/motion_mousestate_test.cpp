/*
 * Checks that the static MouseState reports its stored deltas, and a single touch, only while
 * `down` is set.
 */
#include <gtest/gtest.h>

#include "scene/MouseState.h"

namespace kvl::test {
namespace {

TEST(MouseStateTest, DeltasAndTouchCountFollowDown) {
  struct Case {
    bool down;
    float stored;
    int touches;
    float reads;
  };
  const Case cases[] = {{false, 3, 0, 0}, {true, 3, 1, 3}, {false, -2, 0, 0}, {true, -2, 1, -2}};
  for (const Case& c : cases) {
    MouseState::down = c.down;
    MouseState::set_deltaX(c.stored);
    MouseState::set_deltaY(c.stored * 2);
    EXPECT_EQ(MouseState::touchCount(), c.touches);
    EXPECT_EQ(MouseState::deltaX(), c.reads);
    EXPECT_EQ(MouseState::deltaY(), c.reads * 2);
    EXPECT_EQ(MouseState::_deltaX, c.stored);  // kept while up
  }
  // These fields are static and outlive the test, so they are put back to rest for whatever runs
  // next in the process.
  MouseState::down = false;
  MouseState::_deltaX = MouseState::_deltaY = 0;
}

}  // namespace
}  // namespace kvl::test
