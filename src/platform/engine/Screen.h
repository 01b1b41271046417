#pragma once
// The (virtual) screen.  Main thread.  Player::Reset() restores the defaults.
#include "platform/engine/Math.h"

namespace kvl::engine {

struct SleepTimeout {
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
};

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

class Screen {
 public:
  static int width();   // default 1136
  static int height();  // default 640
  // Throws std::invalid_argument unless both are > 0.  The safe area follows the size
  // unless it was set explicitly.
  static void SetResolution(int width, int height);
  static float dpi();  // default 96
  static void set_dpi(float dpi);
  static Rect safeArea();
  static void set_safeArea(Rect area);
  static ScreenOrientation orientation();  // default LandscapeLeft
  static void set_orientation(ScreenOrientation o);
  static int sleepTimeout();  // default SleepTimeout::SystemSetting
  static void set_sleepTimeout(int timeout);
};

}  // namespace kvl::engine
