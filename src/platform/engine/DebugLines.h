#pragma once
// Debug lines in world space, as an editor would show them for one frame.  Headless, they
// are only recorded: Current() lists the lines drawn since the current frame began.  Main
// thread only.
#include <vector>

#include "platform/engine/Math.h"

namespace kvl::engine {

struct DebugLine {
  Vector3 start, end;
  Color color;
};

class DebugLines {
 public:
  static void Draw(Vector3 start, Vector3 end, Color color = Color::white());
  // Lines drawn during the current frame (Time::frameCount()), oldest first.
  static std::vector<DebugLine> Current();
  static void Clear();
};

}  // namespace kvl::engine
