/*
 * Holds the virtual screen's settings in one static state, which the accessors read and write
 * through S(). Setters store what they are given, except SetResolution, which rejects sizes that
 * are not positive. ResetScreen restores the defaults by assigning a fresh state.
 */
#include "platform/engine/Screen.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "platform/engine/Internal.h"

namespace kvl::engine {

namespace {

struct ScreenState {
  int width = 1136, height = 640;
  float dpi = 96;
  std::optional<Rect> safeArea;  // follows the size until set
  ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
  int sleepTimeout = SleepTimeout::SystemSetting;
};

ScreenState& S() {
  static ScreenState s;
  return s;
}

}  // namespace

void ResetScreen() { S() = ScreenState{}; }

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }

void Screen::SetResolution(int width, int height) {
  // Checked before either field is written, so a rejected size leaves the old one in force.
  if (width <= 0 || height <= 0)
    throw std::invalid_argument("screen size " + std::to_string(width) + "x" + std::to_string(height) +
                                " is not positive");
  S().width = width;
  S().height = height;
}

float Screen::dpi() { return S().dpi; }
void Screen::set_dpi(float dpi) { S().dpi = dpi; }

Rect Screen::safeArea() {
  const ScreenState& s = S();
  // Worked out at each call: after SetResolution(800, 600) an unset area reads {0, 0, 800, 600}.
  return s.safeArea ? *s.safeArea : Rect{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}

void Screen::set_safeArea(Rect area) { S().safeArea = area; }
ScreenOrientation Screen::orientation() { return S().orientation; }
void Screen::set_orientation(ScreenOrientation o) { S().orientation = o; }
int Screen::sleepTimeout() { return S().sleepTimeout; }
void Screen::set_sleepTimeout(int timeout) { S().sleepTimeout = timeout; }

}  // namespace kvl::engine
