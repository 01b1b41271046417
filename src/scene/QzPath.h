#pragma once
// The waypoint graph: numbered points joined by two-way lines, some of which
// cross the east-west seam, with the five points nearest to a cell and a
// best-first search between two points.
#include "scene/PathArray.h"
#include "scene/PathLine.h"
#include "scene/PathPoint.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kvl {

using PathPointList = std::vector<std::shared_ptr<PathPoint>>;

// Points by id, enumerated in the order their ids were first added; replacing
// the point of an id keeps the id's place.
class PathPointMap {
 public:
  using Entry = std::pair<std::int32_t, std::shared_ptr<PathPoint>>;

  // Stores point under id and returns the point it replaced, if any.
  std::shared_ptr<PathPoint> Set(std::int32_t id, std::shared_ptr<PathPoint> point);
  std::shared_ptr<PathPoint> Find(std::int32_t id) const;
  void Clear();
  std::size_t size() const { return mEntries.size(); }
  bool empty() const { return mEntries.empty(); }
  auto begin() const { return mEntries.begin(); }
  auto end() const { return mEntries.end(); }

 private:
  std::vector<Entry> mEntries;
  std::unordered_map<std::int32_t, std::size_t> mIndex;
};

class QzPath {
 public:
  static constexpr int kSlots = 5;  // NearPathPoint's result size

  QzPath() = default;

  void SetSize(std::int32_t width, std::int32_t height);
  void ClearPointAndLine();
  void AddPoint(std::int32_t id, std::int32_t x, std::int32_t y);
  void AddLine(std::int32_t start, std::int32_t end, bool reverse);
  // Five slots, nearest first; slots beyond the number of points are null.
  PathPointList NearPathPoint(std::int32_t x, std::int32_t y) const;
  std::int32_t GetInsertIndex(const std::vector<std::int32_t>& pathDis, std::int32_t dis) const;
  void Insert(PathPointList& nearPointList, std::vector<std::int32_t>& PathDis, std::int32_t index,
              const std::shared_ptr<PathPoint>& pathPoint, std::int32_t dis) const;
  void OpenInsert(PathPointList& openWay, const std::shared_ptr<PathPoint>& value) const;
  // The route as a PathArray from end back to start, or nullopt.
  std::optional<PathArray> FindPathPointWay(const std::shared_ptr<PathPoint>& start,
                                            const std::shared_ptr<PathPoint>& end);

  PathPointMap path;
  std::int32_t mWidth = 0;
  std::int32_t mHeight = 0;

 private:
  void RequireWidth(const char* who) const;
  std::int64_t Estimate(const PathPoint& e, const PathPoint& goal) const;
  bool Relax(const PathPoint& c, const std::shared_ptr<PathLine>& line,
             const std::shared_ptr<PathPoint>& e, const PathPoint& goal, PathPointList& open,
             std::unordered_set<std::int32_t>& visited) const;
  PathArray Route(const std::shared_ptr<PathPoint>& start, const std::shared_ptr<PathPoint>& end,
                  std::size_t bound) const;

  // Points replaced by AddPoint: lines toward them still lead there until the
  // graph is cleared.
  PathPointList mRetired;
};

}  // namespace kvl
