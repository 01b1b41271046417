/*
 * Keeps a graph of waypoints on a map whose columns wrap, finds the five points nearest to a cell
 * and searches a route between two points. Points must be added before the lines that join them,
 * and the width must be set before either search. A route search writes its costs and parent lines
 * into the graph's own points, and Route then follows those parents back from the end. The next
 * search therefore overwrites what the last one left, and two searches must not run over the same
 * points at once.
 */
#include "scene/QzPath.h"

#include "scene/Astar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>

namespace kvl {
namespace {

constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMaxSquared = 46341;  // the largest term whose square still fits

// Takes a value computed in 64 bits and throws, naming the caller, where a plain cast would wrap.
// The lower bound is spelled -kInt32Max - 1 so that -2147483648 still passes.
std::int32_t Narrow(std::int64_t value, const char* who, const char* what) {
  if (value > kInt32Max || value < -kInt32Max - 1)
    throw std::overflow_error(std::string(who) + ": " + what + " overflows 32 bits");
  return static_cast<std::int32_t>(value);
}

void RequireFive(std::size_t size, const char* who) {
  if (size != QzPath::kSlots)
    throw std::invalid_argument(std::string(who) + ": expects arrays of 5 elements, got " +
                                std::to_string(size));
}

}  // namespace

std::shared_ptr<PathPoint> PathPointMap::Set(std::int32_t id, std::shared_ptr<PathPoint> point) {
  // emplace leaves an existing id alone, so the size serves as the index only for a new one. A
  // replaced point keeps its place in mEntries, and the old point goes back to the caller.
  const auto [it, added] = mIndex.emplace(id, mEntries.size());
  if (added) {
    mEntries.emplace_back(id, std::move(point));
    return nullptr;
  }
  return std::exchange(mEntries[it->second].second, std::move(point));
}

std::shared_ptr<PathPoint> PathPointMap::Find(std::int32_t id) const {
  const auto it = mIndex.find(id);
  return it == mIndex.end() ? nullptr : mEntries[it->second].second;
}

void PathPointMap::Clear() {
  mEntries.clear();
  mIndex.clear();
}

void QzPath::SetSize(std::int32_t width, std::int32_t height) {
  mWidth = width;
  mHeight = height;
}

void QzPath::ClearPointAndLine() {
  path.Clear();
  mRetired.clear();
}

void QzPath::AddPoint(std::int32_t id, std::int32_t x, std::int32_t y) {
  // Lines hold their points weakly, so a replaced point is kept in mRetired; otherwise older lines
  // to it would lead nowhere and the search would throw. Those lines still lead to the old point,
  // and the new one starts with none.
  if (auto replaced = path.Set(id, std::make_shared<PathPoint>(id, x, y)))
    mRetired.push_back(std::move(replaced));
}

void QzPath::AddLine(std::int32_t start, std::int32_t end, bool reverse) {
  const auto s = path.Find(start);
  const auto e = path.Find(end);
  // A line with an unknown id is dropped silently. Otherwise each end gets its own one-way line
  // with the same reverse flag, and a repeated call adds a second pair.
  if (!s || !e) return;
  s->PathLineList.push_back(std::make_shared<PathLine>(reverse, s, e));
  e->PathLineList.push_back(std::make_shared<PathLine>(reverse, e, s));
}

void QzPath::RequireWidth(const char* who) const {
  if (mWidth < 1)
    throw std::logic_error(std::string(who) + ": the map width is " + std::to_string(mWidth) +
                           "; call SetSize or PathFindManager.SetGrid first");
}

// Returns exactly five slots, nearest first; with fewer than five points the rest stay null, so
// callers must test each one. Distances are squared, which keeps the order without a root. With
// width 100, column 95 and a point in column 5 are 10 apart, not 90.
PathPointList QzPath::NearPathPoint(std::int32_t x, std::int32_t y) const {
  const char* who = "QzPath.NearPathPoint";
  RequireWidth(who);
  PathPointList slots(kSlots);
  std::vector<std::int32_t> distances(kSlots, std::numeric_limits<std::int32_t>::max());
  const std::int64_t w = mWidth;
  const std::int64_t cx = (x + w) % w;  // keeps the sign: brings x from -width on into 0 to width - 1
  for (const auto& [id, p] : path) {
    if (!p) throw std::logic_error(std::string(who) + ": point " + std::to_string(id) + " is nil");
    // Column distance, the shorter way across the seam.
    const std::int64_t b = cx > p->x ? std::min(std::abs(cx - p->x), std::abs(cx - (p->x + w)))
                                     : std::min(std::abs(p->x - cx), std::abs(p->x - (cx + w)));
    const std::int64_t dy = std::int64_t{y} - p->y;
    if (b > kMaxSquared || std::abs(dy) > kMaxSquared)
      throw std::overflow_error(std::string(who) + ": the distance to point " + std::to_string(id) +
                                " overflows 32 bits");
    const std::int32_t d = Narrow(dy * dy + b * b, who, "a squared distance");
    const std::int32_t k = GetInsertIndex(distances, d);
    if (k <= 4) Insert(slots, distances, k, p, d);
  }
  return slots;
}

// Expects pathDis in ascending order; 5 means farther than all five. Among equals the newcomer
// goes behind: for 1, 4, 4, 9, 20 a distance of 4 gives 3. A distance equal to the last one gives
// 4 and takes that slot.
std::int32_t QzPath::GetInsertIndex(const std::vector<std::int32_t>& pathDis,
                                    std::int32_t dis) const {
  RequireFive(pathDis.size(), "QzPath.GetInsertIndex");
  if (pathDis[4] < dis) return 5;
  for (std::int32_t k = 0; k < 4; ++k)
    if (dis < pathDis[k]) return k;
  return 4;
}

void QzPath::Insert(PathPointList& nearPointList, std::vector<std::int32_t>& PathDis,
                    std::int32_t index, const std::shared_ptr<PathPoint>& pathPoint,
                    std::int32_t dis) const {
  RequireFive(nearPointList.size(), "QzPath.Insert");
  RequireFive(PathDis.size(), "QzPath.Insert");
  if (index > 4) return;
  if (index < 0)
    throw std::out_of_range("QzPath.Insert: index " + std::to_string(index) + " is negative");
  // Runs from the back so that no entry is overwritten before it has moved; the old last entry
  // drops out. Both arrays shift together, since slot i of one describes slot i of the other.
  for (std::int32_t i = 4; i > index; --i) {
    nearPointList[i] = nearPointList[i - 1];
    PathDis[i] = PathDis[i - 1];
  }
  nearPointList[index] = pathPoint;
  PathDis[index] = dis;
}

// The place depends on value->F, so F must be set before the call.
void QzPath::OpenInsert(PathPointList& openWay, const std::shared_ptr<PathPoint>& value) const {
  if (!value) throw std::invalid_argument("QzPath.OpenInsert: value is nil");
  const auto fAt = [&](std::size_t i) {
    if (!openWay[i])
      throw std::invalid_argument("QzPath.OpenInsert: entry " + std::to_string(i) + " is nil");
    return openWay[i]->F;
  };
  const std::size_t pos = OpenInsertIndex(openWay.size(), value->F, fAt);
  openWay.insert(openWay.begin() + static_cast<std::ptrdiff_t>(pos), value);
}

// Manhattan distance to the goal, the shorter of the direct and the seam way.
std::int64_t QzPath::Estimate(const PathPoint& e, const PathPoint& goal) const {
  const std::int64_t w = mWidth;
  const std::int64_t dy = std::abs(std::int64_t{e.y} - goal.y);
  const std::int64_t dx = std::abs(std::int64_t{e.x} - goal.x);
  // With width 100, from column 5 to column 95 the direct way is 90 and the seam way |5 + 100 -
  // 95| = 10.
  const std::int64_t seam =
      e.x < goal.x ? std::abs(e.x + w - goal.x) : std::abs(e.x - (goal.x + w));
  return std::min(dx + dy, seam + dy);
}

// Reaches e from c along line; true when e went into the open list.
bool QzPath::Relax(const PathPoint& c, const std::shared_ptr<PathLine>& line,
                   const std::shared_ptr<PathPoint>& e, const PathPoint& goal, PathPointList& open,
                   std::unordered_set<std::int32_t>& visited) const {
  const char* who = "QzPath.FindPathPointWay";
  std::int64_t dx = std::int64_t{c.x} - e->x;
  // A reverse line is measured across the seam: with width 100, columns 95 and 5 give 100 - 90 =
  // 10.
  if (line->reverse) dx = mWidth - std::abs(dx);
  const std::int64_t dy = std::int64_t{c.y} - e->y;
  // The cast drops the fraction: 10 columns and 5 rows cost 11, not 11.18.
  const auto cost = static_cast<std::int64_t>(
      std::sqrt(static_cast<double>(dx) * static_cast<double>(dx) +
                static_cast<double>(dy) * static_cast<double>(dy)));
  const std::int64_t g = c.G + cost;
  // e->G may stem from an earlier search, so it counts only once this search has visited the id.
  // The start is visited with G 0, and as no cost is negative it never gets a parent.
  if (visited.count(e->id) != 0 && g >= e->G) return false;
  const std::int64_t h = Estimate(*e, goal);
  // Narrowed before anything is stored, so an overflow leaves e unchanged. As g and h are not
  // negative, a sum that fits proves that both fit, and the two casts below lose nothing.
  e->F = Narrow(g + h, who, "a route cost");
  e->G = static_cast<std::int32_t>(g);
  e->H = static_cast<std::int32_t>(h);
  e->parent = line;
  visited.insert(e->id);
  OpenInsert(open, e);
  return true;
}

std::optional<PathArray> QzPath::FindPathPointWay(const std::shared_ptr<PathPoint>& start,
                                                  const std::shared_ptr<PathPoint>& end) {
  const char* who = "QzPath.FindPathPointWay";
  if (!start || !end) throw std::invalid_argument(std::string(who) + ": start and end must not be nil");
  RequireWidth(who);
  // Route needs at least one line to follow, so equal ends yield no route.
  if (start == end) return std::nullopt;

  PathPointList open{start};
  start->parent = nullptr;
  start->F = start->G = start->H = 0;
  std::unordered_set<std::int32_t> visited{start->id};
  // Counts entries into the open list, the start included; Route uses it as the limit for its
  // walk.
  std::size_t inserted = 1;
  bool seen = false;
  // The goal is taken when first seen: the search stops after the first point
  // that has a line to it, whatever that route costs.
  while (!open.empty() && !seen) {
    const std::shared_ptr<PathPoint> c = open.front();
    open.erase(open.begin());
    for (const auto& line : c->PathLineList) {
      if (!line)
        throw std::logic_error(std::string(who) + ": point " + std::to_string(c->id) +
                               " holds a nil line");
      const auto e = line->endPoint.lock();
      if (!e)
        throw std::logic_error(std::string(who) + ": a line of point " + std::to_string(c->id) +
                               " leads to a point that no longer exists");
      if (e == end) {
        // The remaining lines of c are still handled, so if several lead to the end, the last one
        // becomes its parent. The end itself never enters the open list and its F, G and H stay as
        // they were.
        seen = true;
        end->parent = line;
        continue;
      }
      if (Relax(*c, line, e, *end, open, visited)) ++inserted;
    }
  }
  if (!seen) return std::nullopt;
  return Route(start, end, inserted);
}

// From the end back to the start; x is carried across the seam at every reverse
// line so that consecutive points stay near each other.
PathArray QzPath::Route(const std::shared_ptr<PathPoint>& start,
                        const std::shared_ptr<PathPoint>& end, std::size_t bound) const {
  const char* who = "QzPath.FindPathPointWay";
  PathArray route;
  std::int64_t offset = 0;
  std::shared_ptr<PathPoint> p = end;
  // Writes x, y pairs with the end first and the start last. The step limit stops a walk whose
  // parents form a loop.
  for (std::size_t steps = 0;; ++steps) {
    route.push_back(Narrow(p->x + offset, who, "a route column"));
    route.push_back(p->y);
    const std::shared_ptr<PathLine> line = p->parent;
    const auto q = line ? line->startPoint.lock() : nullptr;
    if (!q || steps > bound)
      throw std::logic_error(std::string(who) + ": the route does not lead back to the start");
    // With width 100, a reverse line from column 95 to an end in column 5 sets offset to -100, so
    // the start is written as -5, next to 5. Columns may thus lie outside the map, and the offset
    // stays in force for all points further back.
    if (line->reverse) offset += p->x > q->x ? mWidth : -std::int64_t{mWidth};
    p = q;
    if (p == start) break;
  }
  route.push_back(Narrow(start->x + offset, who, "a route column"));
  route.push_back(start->y);
  return route;
}

}  // namespace kvl
