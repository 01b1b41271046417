#pragma once
// Weighted A* over a grid of walkable (0) and blocked (non-zero) cells, in eight
// directions, optionally wrapping across the east-west seam.  Search records are
// kept from one search to the next and invalidated by advancing two marks.
#include "scene/PathArray.h"
#include "scene/Point.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace kvl {

// Position at which a value f goes into a list kept in F order: after every equal
// F.  fAt(i) reads the current F of element i.  The probes are those of a
// bisection over the whole list, so a list whose values dropped after they were
// inserted is placed into exactly as that bisection sees it.
template <class FAt>
std::size_t OpenInsertIndex(std::size_t count, std::int32_t f, FAt&& fAt) {
  if (count == 0) return 0;
  std::size_t lo = 0, hi = count;
  for (;;) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (hi - lo <= 1) return f < fAt(mid) ? lo : lo + 1;
    if (fAt(mid) > f)
      hi = mid;
    else
      lo = mid;
  }
}

class Astar {
 public:
  Astar() = default;

  // Sizes in cells.  Refuses sizes below 1 and a grid shorter than width x height.
  void SetGrid(ByteArrayPtr grid, std::int32_t gridWidth, std::int32_t gridHeight, bool loop);
  // A path from start to the target, or nullopt.  On success end takes the
  // (unwrapped) column and the row at which the target was reached.
  std::optional<PathArray> FindPath(const std::shared_ptr<Point>& start,
                                    const std::shared_ptr<Point>& end);
  bool CouldWalk(std::int32_t x, std::int32_t y) const;
  bool ValidIndex(std::int32_t x, std::int32_t y) const;
  void OpenInsert(std::int32_t value);
  std::int32_t OpenPop();

  // FindPath into a caller's buffer; allocates nothing once the record table and
  // the open list have grown to the size the searches need.
  bool Search(const Point& start, Point& end, PathArray& out);

  ByteArrayPtr mGrid;
  std::int32_t mGridWidth = 0;
  std::int32_t mGridHeight = 0;
  bool mFound = false;
  bool mStop = false;
  std::int32_t mCloseNodeCounter = 0;
  std::int32_t mOpenNodeValue = 1;
  std::int32_t mCloseNodeValue = 2;
  std::int32_t mHEstimate = 2;
  std::int32_t mSearchLimit = 2000;
  static constexpr std::int8_t mDirection[8][2] = {{0, -1}, {1, 0},  {0, 1},  {-1, 0},
                                                    {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
  bool mLoop = false;

 private:
  // The record table holds one record per key, split by use: a neighbour test
  // reads mark and G, the open list compares F, the rebuild follows parent.
  // The key of a cell in columns 0 to width - 1 is x + y * width; cells of
  // unwrapped columns get keys from width * height on, their cells kept aside.
  struct Visit {
    std::int32_t mark, G;
  };
  struct CalcGrid {
    std::vector<Visit> visit;
    std::vector<std::int32_t> F;
    std::vector<std::int32_t> parent;  // a key; the start names itself
    std::size_t size() const { return visit.size(); }
    void assign(std::size_t n);
    void add();
  };

  // Keys in F order.  Popping takes the front; an insertion shifts the shorter
  // side of the list, and the buffer keeps free room at both ends.
  class KeyList {
   public:
    std::size_t size() const { return mTail - mHead; }
    bool empty() const { return mHead == mTail; }
    std::int32_t operator[](std::size_t i) const { return mBuf[mHead + i]; }
    void clear() { mHead = mTail = mBuf.size() / 2; }
    std::int32_t pop_front() { return mBuf[mHead++]; }
    void insert(std::size_t pos, std::int32_t key);

   private:
    void Recentre();
    std::vector<std::int32_t> mBuf;
    std::size_t mHead = 0, mTail = 0;
  };

  void CheckGrid(const char* who);
  void ResetRecords();
  void BeginSearch();
  bool Walkable(std::int64_t x, std::int32_t y) const;
  std::int32_t KeyOf(std::int64_t x, std::int32_t y);
  std::int32_t FarKey(std::int64_t x, std::int32_t y);
  bool HasRecord(std::int32_t key) const;
  Point CellOf(std::int32_t key) const;
  bool IsTarget(const Point& cell, std::int64_t target, std::int32_t row) const;
  std::int64_t Estimate(std::int64_t x, std::int32_t y, const Point& end) const;
  void Expand(std::int32_t key, const Point& cell, const Point& end);
  void InsertKey(std::int32_t key);
  void Rebuild(std::int32_t key, PathArray& out) const;

  bool mHasGrid = false;
  std::int32_t mLayoutWidth = 0;  // the sizes the record table was laid out for
  std::int32_t mLayoutHeight = 0;
  std::int32_t mNeighbourOffset[8] = {};  // key steps of mDirection in that layout
  KeyList mOpen;
  CalcGrid mCalcGrid;
  std::vector<Point> mFarCells;  // the cell of key width * height + i
  std::unordered_map<std::int64_t, std::int32_t> mFarKeys;  // unwrapped cell -> key
};

}  // namespace kvl
