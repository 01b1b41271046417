#pragma once
// The scripts' path finder: a grid search (Astar) with corrected end points,
// line-of-sight thinning and, where the grid gives no path, a route over the
// waypoint graph (QzPath) stitched to grid pieces at both ends.
#include "scene/Astar.h"
#include "scene/PathArray.h"
#include "scene/Point.h"
#include "scene/QzPath.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace kvl {

class PathFindManager {
 public:
  PathFindManager() = default;

  void SetSearchLimit(std::int32_t value);
  void SetPathPointSize(std::int32_t value);  // all instances; refuses values below 1
  void SetCorrectMaxSize(std::int32_t value);
  void SetCorrectSize(std::int32_t value);  // refuses values below 1
  void ClearPointAndLine();
  void AddPathPoint(std::int32_t id, std::int32_t x, std::int32_t y);
  void AddPathLine(std::int32_t start, std::int32_t end, bool reverse);
  // Sizes in world units; loop 1 (and only 1) wraps the columns.
  void SetGrid(ByteArrayPtr grid, std::int32_t gridWidth, std::int32_t gridHeight, std::int32_t loop);
  // World units in, a thinned path in cells out, or nullopt.
  std::optional<PathArray> FindPath(std::int32_t fromX, std::int32_t fromY, std::int32_t toX,
                                    std::int32_t toY);
  void Offset(PathArray& arr, std::int32_t offset) const;
  PathArray ReverseArr(const PathArray& path) const;
  // Cells in and out.
  std::optional<PathArray> GetPath(std::int32_t fromX, std::int32_t fromY, std::int32_t toX,
                                   std::int32_t toY);
  PathArray SimplifyPath(const PathArray& path) const;
  std::shared_ptr<Point> NearValidPoint(std::int32_t x, std::int32_t y) const;
  bool NoHinder(std::int32_t fromX, std::int32_t fromY, std::int32_t toX, std::int32_t toY) const;

  Astar astar;
  QzPath path;
  static inline std::int32_t PathPointSize = 8;  // world units per cell, shared by every instance
  std::int32_t CorrectMaxSize = 16;
  std::int32_t CorrectSize = 2;

 private:
  std::optional<Point> NearValid(std::int32_t x, std::int32_t y) const;
  std::optional<Point> RingHit(std::int64_t x, std::int64_t y, std::int64_t a, std::int64_t b) const;
  std::optional<PathArray> WaypointFallback(std::int32_t fx, std::int32_t fy, std::int32_t tx,
                                            std::int32_t ty);
};

}  // namespace kvl
