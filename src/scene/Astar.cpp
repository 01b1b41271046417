/*
 * Searches a byte grid for a path with weighted A*. Search checks the grid, raises the two marks,
 * opens the start, then keeps popping the front key and expanding it until the target is popped,
 * the list runs empty or the limit is passed. Keys index the record table, and a record counts
 * only if its mark is one of the current search's two, so nothing is wiped between searches.
 * SetGrid must come first, and a change of grid size lays the table out afresh.
 */
#include "scene/Astar.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace kvl {
namespace {

// Held in 64 bits, so that products and sums can be compared with it before they are narrowed.
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
// Search cells stay this close to column 0, so that steps and estimates never
// leave 32 bits.
constexpr std::int64_t kMaxColumn = std::int64_t{1} << 30;

std::string Cell(std::int64_t x, std::int64_t y) {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// Column x reduced into 0 to width - 1, negative x included.
std::int64_t WrapColumn(std::int64_t x, std::int64_t width) {
  // The remainder keeps the sign of x: with width 10, column -1 gives -1 and becomes 9, while -10
  // gives 0 and stays.
  const std::int64_t c = x % width;
  return c < 0 ? c + width : c;
}

}  // namespace

// pos must lie in 0 to size(). With 10 keys, pos 2 shifts the first two keys left; pos 5 shifts
// the last five right.
void Astar::KeyList::insert(std::size_t pos, std::int32_t key) {
  const std::size_t n = size();
  const bool front = pos < n - pos;
  // Only the side about to grow needs a free slot. A new list has no buffer at all, so its first
  // insertion always comes through here.
  if (front ? mHead == 0 : mTail == mBuf.size()) Recentre();
  // Taken after Recentre, which may have moved the keys or replaced the buffer.
  std::int32_t* base = mBuf.data() + mHead;
  if (front) {
    std::memmove(base - 1, base, pos * sizeof(std::int32_t));
    --mHead;
  } else {
    std::memmove(base + pos + 1, base + pos, (n - pos) * sizeof(std::int32_t));
    ++mTail;
  }
  // Fits both cases: after a front shift mHead is one lower, so this is the slot the shifted keys
  // left free.
  mBuf[mHead + pos] = key;
}

// Puts the keys in the middle of a buffer of at least 2n + 16 slots, which leaves n / 2 + 8 or
// more free on either side, so recentring stays rare. 24 keys still fit 64 slots with the head at
// 20; 25 keys need 128, with the head at 51.
void Astar::KeyList::Recentre() {
  const std::size_t n = size();
  std::size_t cap = std::max<std::size_t>(mBuf.size(), 64);
  while (cap < 2 * n + 16) cap *= 2;
  const std::size_t head = (cap - n) / 2;
  if (cap == mBuf.size()) {
    // The old and new ranges may overlap within the one buffer, hence memmove.
    std::memmove(mBuf.data() + head, mBuf.data() + mHead, n * sizeof(std::int32_t));
  } else {
    std::vector<std::int32_t> grown(cap);
    std::copy(mBuf.begin() + static_cast<std::ptrdiff_t>(mHead),
              mBuf.begin() + static_cast<std::ptrdiff_t>(mTail),
              grown.begin() + static_cast<std::ptrdiff_t>(head));
    mBuf.swap(grown);
  }
  mHead = head;
  mTail = head + n;
}

// A mark of 0 belongs to no search, since the first search uses 3 and 4.
void Astar::CalcGrid::assign(std::size_t n) {
  visit.assign(n, Visit{});
  F.assign(n, 0);
  parent.assign(n, 0);
}

// The three arrays must grow together, as one key indexes them all. Growth may move them, so
// references into them do not survive this call.
void Astar::CalcGrid::add() {
  visit.push_back(Visit{});
  F.push_back(0);
  parent.push_back(0);
}

// Every check comes before the first assignment, so a refused grid leaves the previous one in use.
void Astar::SetGrid(ByteArrayPtr grid, std::int32_t gridWidth, std::int32_t gridHeight,
                    bool loop) {
  if (!grid) throw std::invalid_argument("Astar.SetGrid: the grid is nil");
  if (gridWidth < 1 || gridHeight < 1)
    throw std::invalid_argument("Astar.SetGrid: a grid of " + std::to_string(gridWidth) + " x " +
                                std::to_string(gridHeight) + " cells; both sizes must be at least 1");
  // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 and pass the test below.
  const std::int64_t cells = std::int64_t{gridWidth} * gridHeight;
  if (cells > kInt32Max)
    throw std::invalid_argument("Astar.SetGrid: " + std::to_string(gridWidth) + " x " +
                                std::to_string(gridHeight) + " cells are more than 2147483647");
  if (static_cast<std::int64_t>(grid->size()) < cells)
    throw std::invalid_argument("Astar.SetGrid: the grid holds " + std::to_string(grid->size()) +
                                " bytes, fewer than " + std::to_string(gridWidth) + " x " +
                                std::to_string(gridHeight) + " cells");
  mGrid = std::move(grid);
  mGridWidth = gridWidth;
  mGridHeight = gridHeight;
  mLoop = loop;
  mHasGrid = true;
  ResetRecords();
}

void Astar::ResetRecords() {
  mLayoutWidth = mGridWidth;
  mLayoutHeight = mGridHeight;
  // With width 10, the step (1, -1) becomes -9 and (0, 1) becomes 10.
  for (int d = 0; d < 8; ++d) mNeighbourOffset[d] = mDirection[d][0] + mDirection[d][1] * mGridWidth;
  mCalcGrid.assign(static_cast<std::size_t>(mGridWidth) * static_cast<std::size_t>(mGridHeight));
  // Far keys are numbered from width * height on, so they and any open keys mean nothing in the
  // new table.
  mFarCells.clear();
  mFarKeys.clear();
  mOpen.clear();
}

// The fields are script-writable, so a search re-checks them before it trusts them.
void Astar::CheckGrid(const char* who) {
  if (!mHasGrid) throw std::logic_error(std::string(who) + ": no grid; call SetGrid first");
  if (!mGrid) throw std::logic_error(std::string(who) + ": the grid is nil");
  const std::int64_t cells = std::int64_t{mGridWidth} * mGridHeight;
  if (mGridWidth < 1 || mGridHeight < 1 || cells > kInt32Max)
    throw std::logic_error(std::string(who) + ": unusable grid size " + std::to_string(mGridWidth) +
                           " x " + std::to_string(mGridHeight));
  if (static_cast<std::int64_t>(mGrid->size()) < cells)
    throw std::out_of_range(std::string(who) + ": the grid holds " + std::to_string(mGrid->size()) +
                            " bytes, fewer than " + std::to_string(mGridWidth) + " x " +
                            std::to_string(mGridHeight) + " cells");
  // Keys depend on the width: key 12 is cell (2, 1) at width 10 but (4, 1) at width 8, so old
  // records cannot be kept.
  if (mGridWidth != mLayoutWidth || mGridHeight != mLayoutHeight) ResetRecords();
}

// Does its own checks instead of relying on CheckGrid, because scripts can call it before SetGrid
// or after changing the fields.
bool Astar::CouldWalk(std::int32_t x, std::int32_t y) const {
  if (y < 0 || y >= mGridHeight) return false;
  std::int64_t column = x;
  if (x < 0 || x >= mGridWidth) {
    if (!mLoop) return false;
    if (mGridWidth < 1)
      throw std::logic_error("Astar.CouldWalk: the grid width is " + std::to_string(mGridWidth));
    column = WrapColumn(x, mGridWidth);
  }
  const std::int64_t index = column + std::int64_t{y} * mGridWidth;
  if (!mGrid || index >= static_cast<std::int64_t>(mGrid->size()))
    throw std::out_of_range("Astar.CouldWalk: cell " + Cell(x, y) + " lies beyond the grid's " +
                            std::to_string(mGrid ? mGrid->size() : 0) + " bytes");
  return (*mGrid)[static_cast<std::size_t>(index)] == 0;
}

bool Astar::ValidIndex(std::int32_t x, std::int32_t y) const {
  return x >= 0 && y >= 0 && x <= mGridWidth && y <= mGridHeight;
}

// Rows already lie in 0 to height - 1 and CheckGrid has vouched for the bytes.
inline bool Astar::Walkable(std::int64_t x, std::int32_t y) const {
  const std::uint8_t* cells = mGrid->data();
  if (x >= 0 && x < mGridWidth) return cells[x + std::int64_t{y} * mGridWidth] == 0;
  if (!mLoop) return false;
  return cells[WrapColumn(x, mGridWidth) + std::int64_t{y} * mGridWidth] == 0;
}

// Columns -1 and width - 1 read the same byte but have separate records, so a path across the seam
// runs on past the edge instead of jumping back.
inline std::int32_t Astar::KeyOf(std::int64_t x, std::int32_t y) {
  if (x >= 0 && x < mGridWidth) return static_cast<std::int32_t>(x + std::int64_t{y} * mGridWidth);
  return FarKey(x, y);
}

std::int32_t Astar::FarKey(std::int64_t x, std::int32_t y) {
  // Column in the upper half, row in the lower; the unsigned cast keeps a row's sign bits out of
  // the column.
  const std::int64_t cell = (x << 32) | static_cast<std::uint32_t>(y);
  const auto found = mFarKeys.find(cell);
  if (found != mFarKeys.end()) return found->second;
  if (mCalcGrid.size() >= static_cast<std::size_t>(kInt32Max))
    throw std::length_error("Astar.FindPath: the record table is full");
  const auto key = static_cast<std::int32_t>(mCalcGrid.size());
  mCalcGrid.add();
  // Must grow in step with the record table: CellOf takes the difference of the two sizes as the
  // first far key.
  mFarCells.emplace_back(static_cast<std::int32_t>(x), y);
  mFarKeys.emplace(cell, key);
  return key;
}

// On a 10 x 5 grid key 23 is (3, 2), and key 50 is the first entry of mFarCells.
Point Astar::CellOf(std::int32_t key) const {
  const std::size_t cells = mCalcGrid.size() - mFarCells.size();
  if (static_cast<std::size_t>(key) >= cells) return mFarCells[key - cells];
  return Point(key % mGridWidth, key / mGridWidth);
}

bool Astar::HasRecord(std::int32_t key) const {
  return key >= 0 && static_cast<std::size_t>(key) < mCalcGrid.size();
}

void Astar::OpenInsert(std::int32_t value) {
  if (!mHasGrid) throw std::logic_error("Astar.OpenInsert: no open list before SetGrid");
  // Scripts may insert any key; each one compared must have a record.
  const auto fOf = [this](std::int32_t key) {
    if (!HasRecord(key))
      throw std::out_of_range("Astar.OpenInsert: key " + std::to_string(key) + " has no record");
    return mCalcGrid.F[key];
  };
  // A key going into an empty list is compared with nothing, so its record is not looked up.
  const std::size_t pos =
      mOpen.empty() ? 0
                    : OpenInsertIndex(mOpen.size(), fOf(value),
                                      [&](std::size_t i) { return fOf(mOpen[i]); });
  mOpen.insert(pos, value);
}

std::int32_t Astar::OpenPop() {
  if (!mHasGrid) throw std::logic_error("Astar.OpenPop: no open list before SetGrid");
  // pop_front itself does not test for an empty list.
  if (mOpen.empty()) throw std::out_of_range("Astar.OpenPop: the open list is empty");
  return mOpen.pop_front();
}

// The unchecked counterpart of OpenInsert for the search itself: the key must have a record and
// its F must already be set.
void Astar::InsertKey(std::int32_t key) {
  const std::int32_t* f = mCalcGrid.F.data();
  const std::size_t pos =
      OpenInsertIndex(mOpen.size(), f[key], [&](std::size_t i) { return f[mOpen[i]]; });
  mOpen.insert(pos, key);
}

std::optional<PathArray> Astar::FindPath(const std::shared_ptr<Point>& start,
                                         const std::shared_ptr<Point>& end) {
  if (!start || !end) throw std::invalid_argument("Astar.FindPath: start and end must not be nil");
  PathArray out;
  if (!Search(*start, *end, out)) return std::nullopt;
  return out;
}

// Moving both marks on by 2 makes all earlier records stale at once. Open marks are odd and closed
// ones even, so a mark of one search never matches the other kind in a later one.
void Astar::BeginSearch() {
  if (mCloseNodeValue > kInt32Max - 2) {
    // Marks would overflow: forget every record's mark and start the count again.
    for (auto& visit : mCalcGrid.visit) visit.mark = 0;
    mOpenNodeValue = 1;
    mCloseNodeValue = 2;
  }
  mOpenNodeValue += 2;
  mCloseNodeValue += 2;
  mCloseNodeCounter = 0;
  mFound = false;
  mStop = false;
  // A search that found its target or hit the limit leaves keys behind, and scripts may have
  // inserted some.
  mOpen.clear();
}

bool Astar::Search(const Point& start, Point& end, PathArray& out) {
  CheckGrid("Astar.FindPath");
  const Point from = start;  // start and end may be the same object
  if (from.Y < 0 || from.Y >= mGridHeight || (!mLoop && (from.X < 0 || from.X >= mGridWidth)) ||
      std::abs(std::int64_t{from.X}) > kMaxColumn)
    throw std::out_of_range("Astar.FindPath: start " + Cell(from.X, from.Y) + " lies outside the " +
                            std::to_string(mGridWidth) + " x " + std::to_string(mGridHeight) +
                            " grid");
  // The end row may lie outside the grid; such a target is simply not reached.
  if (std::abs(std::int64_t{end.X}) > kMaxColumn || std::abs(std::int64_t{end.Y}) > kMaxColumn)
    throw std::out_of_range("Astar.FindPath: end " + Cell(end.X, end.Y) + " lies too far out");

  BeginSearch();
  // With width 10 an end column of 12 gives 2, so the search may finish at column 2, 12 or -8.
  const std::int64_t targetColumn = (end.X + std::int64_t{mGridWidth}) % mGridWidth;
  const std::int32_t startKey = KeyOf(from.X, from.Y);
  mCalcGrid.visit[startKey] = {mOpenNodeValue, 0};
  // The start is alone in the list, so its F decides nothing.
  mCalcGrid.F[startKey] = mHEstimate;
  // Being its own parent is what ends the walk in Rebuild.
  mCalcGrid.parent[startKey] = startKey;
  InsertKey(startKey);

  while (!mOpen.empty()) {
    const std::int32_t key = mOpen.pop_front();
    Visit& visit = mCalcGrid.visit[key];
    if (visit.mark == mCloseNodeValue) continue;  // an older entry of a node expanded since
    const Point cell = CellOf(key);
    if (IsTarget(cell, targetColumn, end.Y)) {
      end = cell;
      visit.mark = mCloseNodeValue;
      mFound = true;
      mStop = true;
      Rebuild(key, out);
      return true;
    }
    // Tested after the target, so the last popped cell can still succeed. A limit of 2000 allows
    // 2001 expansions; skipped entries do not count, but a cell expanded again does.
    if (mCloseNodeCounter > mSearchLimit) break;
    Expand(key, cell, end);
    ++mCloseNodeCounter;
    // Indexed anew, because Expand may have added records and left the reference above dangling.
    mCalcGrid.visit[key].mark = mCloseNodeValue;
  }
  mStop = true;
  return false;
}

// The column test keeps the remainder's sign, so it only matches columns from
// -width on; the row must match exactly.  target is (end.X + width) % width.
bool Astar::IsTarget(const Point& cell, std::int64_t target, std::int32_t row) const {
  const std::int64_t w = mGridWidth;
  const std::int64_t c = cell.X;
  return cell.Y == row && (c >= 0 && c < w ? c : (c + w) % w) == target;
}

// Weighted distance to the target, the shorter of the direct and the seam way.
std::int64_t Astar::Estimate(std::int64_t x, std::int32_t y, const Point& end) const {
  // With width 10, going from column 1 to 8 in the same row is 7 direct and 3 over the seam, so a
  // weight of 2 gives 6. The estimate can exceed the true cost, so the path found need not be the
  // shortest.
  const std::int64_t w = mGridWidth;
  const std::int64_t dx = std::abs(x - end.X);
  const std::int64_t dy = std::abs(std::int64_t{y} - end.Y);
  const std::int64_t seam = x < end.X ? std::abs(x + w - end.X) : std::abs(x - w - end.X);
  return std::min(mHEstimate * (dx + dy), mHEstimate * (seam + dy));
}

void Astar::Expand(std::int32_t key, const Point& cell, const Point& end) {
  const std::int32_t g = mCalcGrid.visit[key].G + 1;  // every step costs 1, diagonal ones too
  // Away from the edges every neighbour is a fixed key offset inside the grid.
  const bool interior = cell.X >= 1 && cell.X < mGridWidth - 1 && cell.Y >= 2 &&
                        cell.Y < mGridHeight - 1;
  const std::uint8_t* cells = mGrid->data();
  for (int d = 0; d < 8; ++d) {
    const std::int64_t nx = std::int64_t{cell.X} + mDirection[d][0];
    const std::int32_t ny = cell.Y + mDirection[d][1];
    std::int32_t nkey;
    if (interior) {
      nkey = key + mNeighbourOffset[d];
      if (cells[nkey] != 0) continue;
    } else {
      // Rows are tested first because Walkable does not check them. Row 0 is never stepped into,
      // which is why the interior starts at row 2.
      if (ny < 1 || ny >= mGridHeight || !Walkable(nx, ny)) continue;
      nkey = KeyOf(nx, ny);  // may add a record: no reference is held across
    }
    Visit& next = mCalcGrid.visit[nkey];
    // G means something only under a current mark. A strictly cheaper way reopens even a closed
    // cell.
    if ((next.mark == mOpenNodeValue || next.mark == mCloseNodeValue) && next.G <= g) continue;
    const std::int64_t f = Estimate(nx, ny, end) + g;
    if (f > kInt32Max || f < -kInt32Max)
      throw std::overflow_error("Astar.FindPath: the estimate from " + Cell(nx, ny) + " to " +
                                Cell(end.X, end.Y) + " overflows 32 bits");
    // F has to be in place before InsertKey, which sorts by it.
    mCalcGrid.F[nkey] = static_cast<std::int32_t>(f);
    mCalcGrid.parent[nkey] = key;
    // An older entry for the same cell stays in the list; Search skips it once the cell is closed.
    InsertKey(nkey);
    next = {mOpenNodeValue, g};
  }
}

// Follows the parents from the target back to the start, then turns the points round.
void Astar::Rebuild(std::int32_t key, PathArray& out) const {
  out.clear();
  for (std::size_t steps = 0;; ++steps) {
    const Point cell = CellOf(key);
    out.push_back(cell.X);
    out.push_back(cell.Y);
    const std::int32_t parent = mCalcGrid.parent[key];
    if (parent == key) break;
    // A sound chain cannot have more steps than there are records, so a longer one must be a loop.
    if (steps > mCalcGrid.size())
      throw std::logic_error("Astar.FindPath: the parent chain does not lead back to the start");
    key = parent;
  }
  // Swaps whole points, so x stays ahead of y: 3,1,2,1,1,1 becomes 1,1,2,1,3,1. At least one point
  // is present, so size() - 2 cannot wrap.
  for (std::size_t i = 0, j = out.size() - 2; i < j; i += 2, j -= 2) {
    std::swap(out[i], out[j]);
    std::swap(out[i + 1], out[j + 1]);
  }
}

}  // namespace kvl
