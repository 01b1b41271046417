#include "platform/engine/DebugLines.h"

#include "platform/engine/Time.h"

namespace kvl::engine {

namespace {

struct Drawn {
  int frame = -1;
  std::vector<DebugLine> lines;
};

// Lines of one frame only, so the record never grows past what a frame draws.
Drawn& ThisFrame() {
  static Drawn drawn;
  if (drawn.frame != Time::frameCount()) {
    drawn.lines.clear();
    drawn.frame = Time::frameCount();
  }
  return drawn;
}

}  // namespace

void DebugLines::Draw(Vector3 start, Vector3 end, Color color) { ThisFrame().lines.push_back({start, end, color}); }

std::vector<DebugLine> DebugLines::Current() { return ThisFrame().lines; }

void DebugLines::Clear() { ThisFrame().lines.clear(); }

}  // namespace kvl::engine
