/*
 * Keeps the mouse, touch and axis input in one static state that the Inject calls fill and the
 * getters read. EndFrameInput has to run between frames: it drops button edges, axis values and
 * finished touches, while held buttons and the mouse position carry over.
 */
#include "platform/engine/Input.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

#include "platform/engine/Internal.h"

namespace kvl::engine {

namespace {

struct InputState {
  Vector3 mouse;
  bool held[3] = {}, down[3] = {}, up[3] = {};
  std::vector<Touch> touches;
  // The transparent comparator lets find take a string_view without building a string.
  std::map<std::string, float, std::less<>> axes;  // per-frame values
};

InputState& I() {
  static InputState s;
  return s;
}

constexpr const char* kKnownAxes[] = {"Mouse X", "Mouse Y", "Mouse ScrollWheel", "Horizontal", "Vertical"};

bool ValidButton(int b) { return b >= 0 && b < 3; }

}  // namespace

void EndFrameInput() {
  InputState& s = I();
  std::fill(std::begin(s.down), std::end(s.down), false);
  std::fill(std::begin(s.up), std::end(s.up), false);
  // Values are zeroed but the names stay, so an axis injected once goes on reading 0 instead of
  // throwing in GetAxis.
  for (auto& [name, value] : s.axes) value = 0;
  // Finished touches must go before the loop below, which would otherwise mark them Stationary and
  // keep them.
  std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vector2::zero();
  }
}

Vector3 Input::mousePosition() { return I().mouse; }
bool Input::GetMouseButton(int b) { return ValidButton(b) && I().held[b]; }
bool Input::GetMouseButtonDown(int b) { return ValidButton(b) && I().down[b]; }
bool Input::GetMouseButtonUp(int b) { return ValidButton(b) && I().up[b]; }
int Input::touchCount() { return static_cast<int>(I().touches.size()); }

Touch Input::GetTouch(int index) {
  const auto& t = I().touches;
  if (index < 0 || index >= static_cast<int>(t.size()))
    throw std::out_of_range("touch index " + std::to_string(index) + " is out of range (touchCount " +
                            std::to_string(t.size()) + ")");
  return t[static_cast<size_t>(index)];
}

float Input::GetAxis(std::string_view name) {
  const auto& axes = I().axes;
  if (auto it = axes.find(name); it != axes.end()) return it->second;
  for (const char* known : kKnownAxes)
    if (name == known) return 0;
  throw std::invalid_argument("Input axis \"" + std::string(name) + "\" is not set up");
}

void Input::InjectMousePosition(Vector3 position) {
  InputState& s = I();
  // Moves within a frame add up: from x = 0 to 5 and then 8 gives 5 + 3 = 8. The stored position
  // may change only after both differences are taken.
  s.axes["Mouse X"] += position.x - s.mouse.x;
  s.axes["Mouse Y"] += position.y - s.mouse.y;
  s.mouse = position;
}

void Input::InjectMouseButton(int button, bool pressed) {
  if (!ValidButton(button)) throw std::out_of_range("mouse button " + std::to_string(button) + " is not 0, 1 or 2");
  InputState& s = I();
  // Repeating the current state raises no new edge. A press and release within one frame leaves
  // both down and up set, with held false.
  if (s.held[button] == pressed) return;
  s.held[button] = pressed;
  (pressed ? s.down : s.up)[button] = true;
}

void Input::InjectTouches(std::vector<Touch> touches) { I().touches = std::move(touches); }

void Input::InjectAxis(std::string_view name, float value) { I().axes[std::string(name)] = value; }

void Input::ResetInput() { I() = InputState{}; }

}  // namespace kvl::engine
