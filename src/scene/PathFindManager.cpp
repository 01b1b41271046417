#include "scene/PathFindManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>

namespace kvl {
namespace {

constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
// Line walks stay within this many cells of column and row 0, where a float
// keeps quarter cells and RoundHalfEven is exact.
constexpr std::int64_t kLineLimit = std::int64_t{1} << 21;

std::string Cell(std::int64_t x, std::int64_t y) {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// Nearest integer, halves to the even one.  Adding 1.5 * 2^23 leaves no bits
// for a fraction, so the addition itself rounds (to nearest, ties to even);
// exact for |v| < 2^22.
float RoundHalfEven(float v) {
  constexpr float kShift = 12582912.0f;
  return (v + kShift) - kShift;
}

void RequirePoints(const PathArray& path, bool allowEmpty, const char* who) {
  if (path.size() % 2 != 0)
    throw std::invalid_argument(std::string(who) + ": a path of " + std::to_string(path.size()) +
                                " elements does not hold whole points");
  if (path.empty() && !allowEmpty) throw std::invalid_argument(std::string(who) + ": the path is empty");
}

void Append(PathArray& to, const PathArray& from) { to.insert(to.end(), from.begin(), from.end()); }

std::int32_t LastX(const PathArray& path) { return path[path.size() - 2]; }

// The multiple of the seam period w nearest to anchor - first: it moves a piece
// that starts at column first next to a piece that ends at column anchor.
std::int64_t SeamShift(std::int64_t anchor, std::int64_t first, std::int64_t w) {
  const std::int64_t d = anchor - first;
  std::int64_t k = d / w;
  std::int64_t r = d % w;
  if (r < 0) {
    r += w;
    --k;
  }
  if (2 * r > w) ++k;
  return k * w;
}

// PathPointSize is script-writable, so it is checked where it divides.
std::int32_t CheckedPointSize(const char* who) {
  const std::int32_t size = PathFindManager::PathPointSize;
  if (size < 1)
    throw std::logic_error(std::string(who) + ": PathPointSize is " + std::to_string(size) +
                           "; it must be at least 1");
  return size;
}

}  // namespace

void PathFindManager::SetSearchLimit(std::int32_t value) { astar.mSearchLimit = value; }

void PathFindManager::SetPathPointSize(std::int32_t value) {
  if (value < 1)
    throw std::invalid_argument("PathFindManager.SetPathPointSize: " + std::to_string(value) +
                                " world units per cell; it must be at least 1");
  PathPointSize = value;
}

void PathFindManager::SetCorrectMaxSize(std::int32_t value) { CorrectMaxSize = value; }

void PathFindManager::SetCorrectSize(std::int32_t value) {
  if (value < 1)
    throw std::invalid_argument("PathFindManager.SetCorrectSize: " + std::to_string(value) +
                                "; the ring step must be at least 1");
  CorrectSize = value;
}

void PathFindManager::ClearPointAndLine() { path.ClearPointAndLine(); }

void PathFindManager::AddPathPoint(std::int32_t id, std::int32_t x, std::int32_t y) {
  path.AddPoint(id, x, y);
}

void PathFindManager::AddPathLine(std::int32_t start, std::int32_t end, bool reverse) {
  path.AddLine(start, end, reverse);
}

void PathFindManager::SetGrid(ByteArrayPtr grid, std::int32_t gridWidth, std::int32_t gridHeight,
                              std::int32_t loop) {
  const std::int32_t size = CheckedPointSize("PathFindManager.SetGrid");
  const std::int32_t width = gridWidth / size;
  const std::int32_t height = gridHeight / size;
  if (width < 1 || height < 1)
    throw std::invalid_argument("PathFindManager.SetGrid: " + std::to_string(gridWidth) + " x " +
                                std::to_string(gridHeight) + " world units make " +
                                std::to_string(width) + " x " + std::to_string(height) +
                                " cells at PathPointSize " + std::to_string(size));
  astar.SetGrid(std::move(grid), width, height, loop == 1);
  path.SetSize(width, height);
}

std::optional<PathArray> PathFindManager::FindPath(std::int32_t fromX, std::int32_t fromY,
                                                   std::int32_t toX, std::int32_t toY) {
  const std::int32_t size = CheckedPointSize("PathFindManager.FindPath");
  const std::int32_t fx = fromX / size, fy = fromY / size;
  const std::int32_t tx = toX / size, ty = toY / size;
  if (auto direct = GetPath(fx, fy, tx, ty)) return SimplifyPath(*direct);
  return WaypointFallback(fx, fy, tx, ty);
}

// A grid piece from the start to one of its five nearest waypoints, the
// waypoint route, and a grid piece from a waypoint to the target.  Each piece is
// shifted by whole seam periods so that it starts next to where the last ended.
std::optional<PathArray> PathFindManager::WaypointFallback(std::int32_t fx, std::int32_t fy,
                                                           std::int32_t tx, std::int32_t ty) {
  const PathPointList nearStart = path.NearPathPoint(fx, fy);
  if (!nearStart[0]) return std::nullopt;
  std::optional<PathArray> sp;
  std::shared_ptr<PathPoint> a;
  for (const auto& p : nearStart) {
    if (!p) break;
    if ((sp = GetPath(fx, fy, p->x, p->y))) {
      a = p;
      break;
    }
  }
  if (!sp) return std::nullopt;

  std::optional<PathArray> ep;
  std::shared_ptr<PathPoint> b;
  for (const auto& p : path.NearPathPoint(tx, ty)) {
    if (!p) break;
    if ((ep = GetPath(p->x, p->y, tx, ty))) {
      b = p;
      break;
    }
  }
  if (!ep) return std::nullopt;

  // Searched from b, the route comes back running from a to b.
  std::optional<PathArray> middle = path.FindPathPointWay(b, a);
  if (!middle && a != b) return std::nullopt;  // the two waypoints are not joined

  const std::int64_t w = astar.mGridWidth;
  if (w < 1) throw std::logic_error("PathFindManager.FindPath: the grid width is " + std::to_string(w));
  const auto shift = [&](PathArray& piece, std::int32_t anchor) {
    const std::int64_t by = SeamShift(anchor, piece[0], w);
    if (by > kInt32Max || by < -kInt32Max)
      throw std::overflow_error("PathFindManager.FindPath: a seam shift overflows 32 bits");
    Offset(piece, static_cast<std::int32_t>(by));
  };
  PathArray joined = std::move(*sp);
  if (middle) {
    shift(*middle, LastX(joined));
    Append(joined, *middle);
  }
  shift(*ep, LastX(joined));
  Append(joined, *ep);
  return SimplifyPath(joined);
}

void PathFindManager::Offset(PathArray& arr, std::int32_t offset) const {
  RequirePoints(arr, true, "PathFindManager.Offset");
  for (std::size_t i = 0; i < arr.size(); i += 2) {
    const std::int64_t x = std::int64_t{arr[i]} + offset;
    if (x > kInt32Max || x < -kInt32Max - 1)
      throw std::overflow_error("PathFindManager.Offset: x " + std::to_string(arr[i]) + " + " +
                                std::to_string(offset) + " overflows 32 bits");
  }
  for (std::size_t i = 0; i < arr.size(); i += 2) arr[i] += offset;
}

PathArray PathFindManager::ReverseArr(const PathArray& path) const {
  RequirePoints(path, true, "PathFindManager.ReverseArr");
  PathArray out(path.size());
  const std::size_t n = path.size();
  for (std::size_t i = 0; i < n; i += 2) {
    out[i] = path[n - 2 - i];
    out[i + 1] = path[n - 1 - i];
  }
  return out;
}

std::optional<PathArray> PathFindManager::GetPath(std::int32_t fromX, std::int32_t fromY,
                                                  std::int32_t toX, std::int32_t toY) {
  const std::optional<Point> s = NearValid(fromX, fromY);
  if (!s) return std::nullopt;
  std::optional<Point> t = NearValid(toX, toY);
  if (!t) return std::nullopt;
  // The straight path keeps the start as given and the corrected target.
  if (NoHinder(s->X, s->Y, t->X, t->Y)) return PathArray{fromX, fromY, t->X, t->Y};
  PathArray out;
  if (!astar.Search(*s, *t, out)) return std::nullopt;
  return out;
}

// From each anchor, the farthest later point in sight; the next point when none is.
PathArray PathFindManager::SimplifyPath(const PathArray& path) const {
  RequirePoints(path, false, "PathFindManager.SimplifyPath");
  const std::size_t n = path.size() / 2;
  const auto sees = [&](std::size_t i, std::size_t j) {
    return NoHinder(path[2 * i], path[2 * i + 1], path[2 * j], path[2 * j + 1]);
  };
  PathArray out{path[0], path[1]};
  for (std::size_t anchor = 0; anchor != n - 1;) {
    std::size_t next = anchor + 1;
    for (std::size_t c = n - 1; c >= anchor + 2; --c) {
      if (sees(anchor, c)) {
        next = c;
        break;
      }
    }
    out.push_back(path[2 * next]);
    out.push_back(path[2 * next + 1]);
    anchor = next;
  }
  return out;
}

std::shared_ptr<Point> PathFindManager::NearValidPoint(std::int32_t x, std::int32_t y) const {
  const std::optional<Point> p = NearValid(x, y);
  return p ? std::make_shared<Point>(*p) : nullptr;
}

std::optional<Point> PathFindManager::NearValid(std::int32_t x, std::int32_t y) const {
  if (astar.CouldWalk(x, y)) return Point(x, y);
  if (CorrectSize < 1)
    throw std::logic_error("PathFindManager.NearValidPoint: CorrectSize is " +
                           std::to_string(CorrectSize) + "; it must be at least 1");
  if (CorrectSize >= CorrectMaxSize) return std::nullopt;
  const std::int64_t step = CorrectSize;
  // Past this radius every cell a ring adds lies off the grid, and the others
  // were tested at smaller radii.
  const std::int64_t reach = std::max({std::int64_t{astar.mGridWidth} - x, std::int64_t{x},
                                       std::int64_t{astar.mGridHeight} - y, std::int64_t{y}});
  for (std::int64_t r = step; r < CorrectMaxSize && r <= reach; r += step) {
    for (std::int64_t a = step; a <= r; a += step) {
      // Only pairs with a or b on the ring radius are tested.
      for (std::int64_t b = a == r ? step : r; b <= r; b += step) {
        if (auto hit = RingHit(x, y, a, b)) return hit;
      }
    }
  }
  return std::nullopt;
}

std::optional<Point> PathFindManager::RingHit(std::int64_t x, std::int64_t y, std::int64_t a,
                                              std::int64_t b) const {
  const std::int64_t cells[8][2] = {{x + a, y},     {x - a, y},     {x, y - b},     {x, y + b},
                                    {x + a, y + b}, {x - a, y + b}, {x + a, y - b}, {x - a, y - b}};
  for (const auto& c : cells) {
    // Bounds as ValidIndex: both upper bounds inclusive.
    if (c[0] < 0 || c[1] < 0 || c[0] > astar.mGridWidth || c[1] > astar.mGridHeight) continue;
    const auto cx = static_cast<std::int32_t>(c[0]);
    const auto cy = static_cast<std::int32_t>(c[1]);
    if (astar.CouldWalk(cx, cy)) return Point(cx, cy);
  }
  return std::nullopt;
}

// Unit steps in single precision from the start towards the target; every cell
// a step lands on must be walkable until the walk is within one cell of the
// target.
bool PathFindManager::NoHinder(std::int32_t fromX, std::int32_t fromY, std::int32_t toX,
                               std::int32_t toY) const {
  if (fromX == toX && fromY == toY) return true;
  for (const std::int64_t v : {fromX, fromY, toX, toY})
    if (std::abs(v) > kLineLimit)
      throw std::out_of_range("PathFindManager.NoHinder: " + Cell(fromX, fromY) + " to " +
                              Cell(toX, toY) + " lies beyond 2097152 cells");
  const std::int64_t dx = std::int64_t{toX} - fromX;
  const std::int64_t dy = std::int64_t{toY} - fromY;
  const std::int64_t squared = dx * dx + dy * dy;
  if (squared > kInt32Max)
    throw std::overflow_error("PathFindManager.NoHinder: the squared length from " +
                              Cell(fromX, fromY) + " to " + Cell(toX, toY) + " overflows 32 bits");
  const float length = std::sqrt(static_cast<float>(squared));
  const float sx = static_cast<float>(dx) / length;
  const float sy = static_cast<float>(dy) / length;
  const auto goalX = static_cast<float>(toX);
  const auto goalY = static_cast<float>(toY);
  float px = static_cast<float>(fromX);
  float py = static_cast<float>(fromY);
  // Exact steps need at most ceil(length); the margin covers rounding drift.
  const auto maxSteps = static_cast<std::int64_t>(std::ceil(length)) + 2;
  for (std::int64_t steps = 0;; ++steps) {
    if (std::fabs(px - goalX) <= 1.0f && std::fabs(py - goalY) <= 1.0f) return true;
    if (steps == maxSteps)
      throw std::overflow_error("PathFindManager.NoHinder: the walk from " + Cell(fromX, fromY) +
                                " cannot reach " + Cell(toX, toY) + " in single precision");
    px += sx;
    py += sy;
    if (!astar.CouldWalk(static_cast<std::int32_t>(RoundHalfEven(px)),
                         static_cast<std::int32_t>(RoundHalfEven(py))))
      return false;
  }
}

}  // namespace kvl
