#pragma once
// Pointer and touch input, injected by the player or tests.  Main thread.
// Button Down/Up flags, the axes and touch deltas last one frame: they are cleared at
// the end of each frame, when touches that ended or were cancelled are removed and
// the others become Stationary.
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace kvl::engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  static Vector3 mousePosition();
  static bool mousePresent() { return true; }
  // Buttons 0 (left), 1 (right), 2 (middle); other indexes read as not pressed.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static int touchCount();
  // Throws std::out_of_range.
  static Touch GetTouch(int index);
  // "Mouse X", "Mouse Y", "Mouse ScrollWheel", "Horizontal", "Vertical" or an injected
  // name; any other name throws std::invalid_argument naming the axis.
  static float GetAxis(std::string_view name);

  // Moves the pointer; the move also feeds "Mouse X"/"Mouse Y" for this frame.
  static void InjectMousePosition(Vector3 position);
  static void InjectMouseButton(int button, bool pressed);
  static void InjectTouches(std::vector<Touch> touches);
  static void InjectAxis(std::string_view name, float value);
  // Clears everything (also done by Player::Reset()).
  static void ResetInput();
};

}  // namespace kvl::engine
