#pragma once
// A one-way line between two waypoints; it stands in the start point's list.
// A line does not keep its points alive: points hold their lines, so strong
// references back would make every two-way pair a cycle that is never freed.
// The graph (QzPath) owns the points; a point it no longer holds reads as null.
#include "scene/PathPoint.h"

#include <memory>

namespace kvl {

class PathLine {
 public:
  PathLine(bool reverse, const std::shared_ptr<PathPoint>& startPoint,
           const std::shared_ptr<PathPoint>& endPoint)
      : reverse(reverse), startPoint(startPoint), endPoint(endPoint) {}

  bool reverse;  // walking the line leaves the map at one side and enters at the other
  std::weak_ptr<PathPoint> startPoint;
  std::weak_ptr<PathPoint> endPoint;
};

}  // namespace kvl
