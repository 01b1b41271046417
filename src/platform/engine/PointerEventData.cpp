/*
 * Formats a pointer's state as one line of text, with coordinates to one decimal and a missing
 * object written as "null".
 */
#include "platform/engine/PointerEventData.h"

#include <cstdio>

#include "platform/engine/GameObject.h"

namespace kvl::engine {

namespace {
// (12.34, 5) becomes "(12.3, 5.0)"; snprintf cuts text too long for the buffer.
std::string Vec(Vector2 v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f)", v.x, v.y);
  return buf;
}
std::string NameOf(const std::shared_ptr<GameObject>& go) { return go ? go->ToString() : "null"; }
}  // namespace

std::string PointerEventData::ToString() const {
  // The button appears as its number, so Right prints 1.
  return "Position: " + Vec(position) + " delta: " + Vec(delta) + " pressPosition: " + Vec(pressPosition) +
         " pointerId: " + std::to_string(pointerId) + " button: " + std::to_string(static_cast<int>(button)) +
         " pointerEnter: " + NameOf(pointerEnter) + " pointerPress: " + NameOf(pointerPress) +
         " dragging: " + (dragging ? "True" : "False");
}

}  // namespace kvl::engine
