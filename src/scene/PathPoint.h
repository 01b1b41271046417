#pragma once
// A waypoint of the graph: its cell, the lines that leave it and the values the
// last search left in it.
#include <cstdint>
#include <memory>
#include <vector>

namespace kvl {

class PathLine;

class PathPoint {
 public:
  PathPoint(std::int32_t id, std::int32_t x, std::int32_t y) : id(id), x(x), y(y) {}

  std::int32_t id;
  std::int32_t x;
  std::int32_t y;
  std::vector<std::shared_ptr<PathLine>> PathLineList;
  std::shared_ptr<PathLine> parent;  // the line by which the last search reached this point
  std::int32_t F = 0;
  std::int32_t G = 0;
  std::int32_t H = 0;
};

}  // namespace kvl
