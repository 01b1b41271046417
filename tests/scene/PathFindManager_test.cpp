/*
 * Checks grid path finding, from the line-of-sight test up to routes stitched from waypoints, on
 * small maps drawn as text. Rows are y, characters are x, '#' is blocked, and paths are flat x, y
 * lists. Each table drives a parameterised suite that loads a drawing into a fresh manager, calls
 * one entry point and compares the whole answer. GetPath and NearValidPoint work in cells, while
 * SetGrid and FindPath take world units and divide by PathPointSize. That size is shared by all
 * managers, so the fixture resets it around each test.
 */
#include "scene/PathFindManager.h"

#include "GridReference.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvl {
namespace {

using test::Draw;
using test::DrawnGrid;

const std::vector<std::string> kDetour = {".....", "..#..", "..#..", "....."};

// PathPointSize is process-wide; every test starts from the default.
class PathFind : public ::testing::Test {
 protected:
  void SetUp() override { PathFindManager::PathPointSize = 8; }
  // Resetting here as well keeps a size changed by the last test from leaking into other suites of
  // the same process.
  void TearDown() override { PathFindManager::PathPointSize = 8; }

  // The factor 8 matches the default PathPointSize, so SetGrid divides back to exactly the drawn
  // width and height. A test that changes the size before loading would get another grid.
  static void Load(PathFindManager& m, const DrawnGrid& g, bool loop) {
    m.SetGrid(g.cells, g.width * 8, g.height * 8, loop ? 1 : 0);
  }
};

struct GetPathCase {
  const char* name;
  std::vector<std::string> rows;
  Point from, to;
  std::optional<PathArray> expected;
};

// Row 0 is special: in Unreachable it is entirely free, yet the wall in column 2 still separates
// the ends, because the grid search does not pass through row 0. SearchesAroundWall likewise goes
// below the wall, through (2, 3). In BlockedTargetCorrected the target (3, 2) is moved two columns
// east to (5, 2), while a blocked start stays where it is.
const GetPathCase kGetPathCases[] = {
    {"SearchesAroundWall", kDetour, {0, 1}, {4, 1}, PathArray{0, 1, 1, 2, 2, 3, 3, 2, 4, 1}},
    {"FreeLineGivesTwoPoints", {".....", ".....", "....."}, {0, 1}, {4, 2}, PathArray{0, 1, 4, 2}},
    {"BlockedTargetCorrected", {".......", ".......", "..###..", "......."}, {4, 3}, {3, 2},
     PathArray{4, 3, 5, 2}},
    {"BlockedStartKept", {".......", ".......", "..###..", "......."}, {3, 2}, {6, 0},
     PathArray{3, 2, 6, 0}},
    {"Unreachable", {".....", "..#..", "..#.."}, {0, 1}, {4, 1}, std::nullopt},
    {"TargetWithoutWalkableRing",
     {"###################.", "###################.", "###################."}, {19, 1}, {0, 2},
     std::nullopt},
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const GetPathCase& c, std::ostream* os) { *os << c.name; }

class GetPathTable : public PathFind, public ::testing::WithParamInterface<GetPathCase> {};

TEST_P(GetPathTable, GivesTheDrawnPath) {
  const GetPathCase& c = GetParam();
  const DrawnGrid g = Draw(c.rows);
  PathFindManager m;
  Load(m, g, false);
  const auto path = m.GetPath(c.from.X, c.from.Y, c.to.X, c.to.Y);
  EXPECT_EQ(path, c.expected);
  // The same query again must not be influenced by anything the first search left behind.
  EXPECT_EQ(m.GetPath(c.from.X, c.from.Y, c.to.X, c.to.Y), path);
  // More than four numbers means more than two points, that is, a path searched cell by cell. A
  // free straight line gives just its two ends, which need not be neighbours, so the step check
  // does not apply to it.
  if (path && path->size() > 4) {
    EXPECT_TRUE(test::IsGridPath(g, false, c.from.X, c.from.Y, c.to.X, c.to.Y, *path));
    EXPECT_TRUE(test::Reachable(g, false, c.from.X, c.from.Y, c.to.X, c.to.Y));
  }
}

INSTANTIATE_TEST_SUITE_P(Grids, GetPathTable, ::testing::ValuesIn(kGetPathCases),
                         [](const auto& tp) { return std::string(tp.param.name); });

struct RingCase {
  const char* name;
  std::vector<std::string> rows;
  bool loop;
  // Radii start at correctSize and grow by it while they stay below correctMaxSize: with 2 and 16
  // they are 2, 4 and so on up to 14.
  int correctSize, correctMaxSize;
  Point cell;
  std::optional<Point> expected;
};

// Has to stay above kRingCases: objects of one source file are initialised in order of definition,
// and OneFree copies this string while that table is built.
const std::string k40Blocked(40, '#');
std::string OneFree(int x) {
  std::string row = k40Blocked;
  row[x] = '.';
  return row;
}

// In ColumnWidthOnLoop, two columns east of 2 is column 4 on a map 4 wide; it wraps to the free
// column 0, and the point keeps the unwrapped 4. Without the loop column 4 lies outside, so the
// west side is tried and gives column 0. Going west does not wrap: in NeverWestOfColumnZero,
// column -1 would be the free column 5 but is not taken.
const RingCase kRingCases[] = {
    {"WalkableStays", {"#######", "#.###.#", "#######"}, false, 2, 16, {1, 1}, Point(1, 1)},
    {"EastBeforeWest", {"#######", "#.###.#", "#######"}, false, 2, 16, {3, 1}, Point(5, 1)},
    {"StepOfOne", {"#######", "#.###.#", "#######"}, false, 1, 16, {3, 1}, Point(5, 1)},
    {"StepNotBelowMax", {"#######", "#.###.#", "#######"}, false, 16, 16, {3, 1}, std::nullopt},
    {"RadiusFourteenTried", {k40Blocked, OneFree(16), k40Blocked}, false, 2, 16, {2, 1}, Point(16, 1)},
    {"RadiusSixteenNot", {k40Blocked, OneFree(18), k40Blocked}, false, 2, 16, {2, 1}, std::nullopt},
    {"NeverWestOfColumnZero", {"######", "#####.", "######"}, true, 2, 4, {1, 1}, std::nullopt},
    {"ColumnWidthOnLoop", {"####", ".###", "####"}, true, 2, 16, {2, 1}, Point(4, 1)},
    {"ColumnWidthWithoutLoop", {"####", ".###", "####"}, false, 2, 16, {2, 1}, Point(0, 1)},
    {"DiagonalAfterAxes", {"#####", "#####", "#####", "#####", "#####", "###.#"}, false, 2, 16, {1, 3},
     Point(3, 5)},
};

void PrintTo(const RingCase& c, std::ostream* os) { *os << c.name; }

class RingTable : public PathFind, public ::testing::WithParamInterface<RingCase> {};

TEST_P(RingTable, FindsTheFirstWalkableCellOfTheRings) {
  const RingCase& c = GetParam();
  PathFindManager m;
  Load(m, Draw(c.rows), c.loop);
  m.SetCorrectSize(c.correctSize);
  m.SetCorrectMaxSize(c.correctMaxSize);
  const auto p = m.NearValidPoint(c.cell.X, c.cell.Y);
  // A mismatch ends the test here, so the comparisons below cannot read an expected point that is
  // absent.
  ASSERT_EQ(p != nullptr, c.expected.has_value());
  if (p) {
    EXPECT_EQ(p->X, c.expected->X);
    EXPECT_EQ(p->Y, c.expected->Y);
  }
}

INSTANTIATE_TEST_SUITE_P(Grids, RingTable, ::testing::ValuesIn(kRingCases),
                         [](const auto& tp) { return std::string(tp.param.name); });

// The line is sampled in steps of length 1, and each sample is rounded to a cell. From (3, 3) to
// (0, 0) a step moves 0.707 on both axes, giving 2.29, 1.59 and 0.88, so the cells are (2, 2)
// twice and then the blocked (1, 1).
TEST_F(PathFind, NoHinderWalksTheLine) {
  PathFindManager m;
  Load(m, Draw({"......", ".#....", "#.....", "......"}), false);
  struct {
    Point from, to;
    bool free;
  } const cases[] = {
      {{1, 1}, {1, 1}, true},   // the same (blocked) cell
      {{0, 1}, {1, 2}, true},   // diagonal neighbours, both cells between blocked
      {{0, 0}, {5, 0}, true},   {{0, 3}, {5, 3}, true},
      {{0, 1}, {3, 1}, false},  // the first step lands on (1, 1)
      {{0, 3}, {0, 1}, false},  // the step that brings it within reach lands on (0, 2)
      {{3, 3}, {0, 0}, false},  // the third step lands on (1, 1)
      {{2, 3}, {0, 1}, true},   // both steps round to (1, 2)
      {{3, 1}, {1, 1}, true},   // the blocked target itself is never tested
      {{1, 1}, {4, 1}, true},   // nor the blocked start
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from.X) + "," + std::to_string(c.from.Y) + " -> " +
                 std::to_string(c.to.X) + "," + std::to_string(c.to.Y));
    EXPECT_EQ(m.NoHinder(c.from.X, c.from.Y, c.to.X, c.to.Y), c.free);
  }
  // 46341 squared is 2147488281, just above the largest int, 2147483647, so the squared length
  // cannot be formed.
  EXPECT_THROW(m.NoHinder(0, 0, 46341, 0), std::overflow_error);
  EXPECT_THROW(m.NoHinder(3000000, 1, 3000001, 1), std::out_of_range);
}

// Far out on a wrapping grid a float holds eighths of a cell, and the first step
// of these lines lands exactly halfway between two columns: it goes to the even one.
TEST_F(PathFind, NoHinderRoundsHalfwayStepsToEven) {
  struct {
    int fromX, toX, blockedColumn;
    bool free;
  } const cases[] = {
      {1048576, 1048577, 0, false}, {1048576, 1048577, 1, true},
      {1048577, 1048578, 2, false}, {1048577, 1048578, 1, true},
  };
  for (const auto& c : cases) {
    std::vector<std::string> rows(4, "....");
    // From (1048576, 1) to (1048577, 3) a step moves 0.447 columns, which becomes 0.5 at a spacing
    // of one eighth. 1048576.5 rounds to 1048576, which is column 0 on a map 4 wide, and row 1.89
    // rounds to 2, where the obstacle stands. From 1048577 the half goes up to 1048578, column 2.
    rows[2][c.blockedColumn] = '#';
    PathFindManager m;
    Load(m, Draw(rows), true);
    EXPECT_EQ(m.NoHinder(c.fromX, 1, c.toX, 3), c.free) << c.fromX << " blocked " << c.blockedColumn;
  }
}

// Visibility is that of NoHinder. In the fourth case (1, 1) sees (2, 3), but the first step
// towards (3, 3) rounds to the blocked (2, 2), so (2, 3) is kept. From there the same cell hides
// (3, 1), so (3, 2) is kept too.
TEST_F(PathFind, SimplifyPathKeepsThePointsThatSeeEachOther) {
  PathFindManager m;
  Load(m, Draw(kDetour), false);
  struct {
    PathArray in, out;
  } const cases[] = {
      {{1, 1}, {1, 1}},
      {{0, 3, 1, 3, 2, 3, 3, 3, 4, 3}, {0, 3, 4, 3}},
      {{0, 1, 1, 2, 2, 3, 3, 2, 4, 1}, {0, 1, 2, 3, 4, 1}},
      {{1, 1, 1, 2, 1, 3, 2, 3, 3, 3, 3, 2, 3, 1}, {1, 1, 2, 3, 3, 2, 3, 1}},
      {{0, 3, 0, 3}, {0, 3, 0, 3}},
      {{0, 3, 0, 3, 0, 3}, {0, 3, 0, 3}},
  };
  for (const auto& c : cases) EXPECT_EQ(m.SimplifyPath(c.in), c.out);
  EXPECT_THROW(m.SimplifyPath({}), std::invalid_argument);
  EXPECT_THROW(m.SimplifyPath({1, 2, 3}), std::invalid_argument);
}

// The unit is the point, not the number: reversing swaps whole pairs, and the offset is added to x
// alone. Both methods accept an empty list, unlike SimplifyPath, and refuse an odd length.
TEST_F(PathFind, ReverseAndOffsetKeepPointsTogether) {
  PathFindManager m;
  struct {
    PathArray in, reversed;
  } const cases[] = {{{}, {}}, {{1, 2}, {1, 2}}, {{1, 2, 3, 4, 5, 6}, {5, 6, 3, 4, 1, 2}}};
  for (const auto& c : cases) EXPECT_EQ(m.ReverseArr(c.in), c.reversed);
  EXPECT_THROW(m.ReverseArr({1, 2, 3}), std::invalid_argument);

  PathArray arr{1, 2, -3, 4};
  m.Offset(arr, 10);
  EXPECT_EQ(arr, (PathArray{11, 2, 7, 4}));
  PathArray empty;
  m.Offset(empty, 5);
  EXPECT_TRUE(empty.empty());
  // The first x would fit and the second would not. Neither may change, so a caller that catches
  // the error still has a consistent path.
  PathArray edge{1, 0, 2147483600, 0};
  EXPECT_THROW(m.Offset(edge, 100), std::overflow_error);
  EXPECT_EQ(edge, (PathArray{1, 0, 2147483600, 0}));  // untouched
  PathArray odd{1, 2, 3};
  EXPECT_THROW(m.Offset(odd, 1), std::invalid_argument);
}

TEST_F(PathFind, SetGridConvertsWorldUnits) {
  const DrawnGrid g = Draw({"....", "....", "...."});
  struct {
    int loop;
    bool wraps;
  } const loops[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
  for (const auto& l : loops) {
    PathFindManager m;
    m.SetGrid(g.cells, 32 + 7, 24 + 7, l.loop);  // truncated to 4 x 3 cells
    EXPECT_EQ(m.astar.mGridWidth, 4);
    EXPECT_EQ(m.astar.mGridHeight, 3);
    EXPECT_EQ(m.path.mWidth, 4);
    EXPECT_EQ(m.path.mHeight, 3);
    EXPECT_EQ(m.astar.mLoop, l.wraps);
  }
  // A refused grid must leave the earlier one in place in both the search and the waypoint graph,
  // since the two have to agree on the width.
  PathFindManager m;
  m.SetGrid(g.cells, 32, 24, 1);
  EXPECT_THROW(m.SetGrid(g.cells, 7, 24, 1), std::invalid_argument);  // 0 cells wide
  EXPECT_THROW(m.SetGrid(nullptr, 32, 24, 1), std::invalid_argument);
  EXPECT_THROW(m.SetGrid(g.cells, 64, 24, 1), std::invalid_argument);  // 8 x 3 cells, 12 bytes
  EXPECT_EQ(m.astar.mGridWidth, 4);
  EXPECT_EQ(m.path.mWidth, 4);
  EXPECT_TRUE(m.astar.mLoop);
}

TEST_F(PathFind, PathPointSizeScalesLaterCallsOnly) {
  PathFindManager m;
  Load(m, Draw(kDetour), false);
  EXPECT_EQ(m.FindPath(-7, 15, 39, 8), (PathArray{0, 1, 2, 3, 4, 1}));  // truncation toward zero
  PathFindManager other;
  other.SetPathPointSize(16);
  // The size is static, so setting it through another manager changes how m converts coordinates.
  // The grid of m stays 5 cells wide because it was converted on loading. At 16 units per cell,
  // (79, 16) is again cell (4, 1).
  EXPECT_EQ(PathFindManager::PathPointSize, 16);
  EXPECT_EQ(m.astar.mGridWidth, 5);
  EXPECT_EQ(m.FindPath(0, 31, 79, 16), (PathArray{0, 1, 2, 3, 4, 1}));
  EXPECT_THROW(m.SetPathPointSize(0), std::invalid_argument);
  EXPECT_EQ(PathFindManager::PathPointSize, 16);
  // Writing the field directly bypasses the check in the setter, so the methods that divide by it
  // have to check it themselves.
  PathFindManager::PathPointSize = 0;  // as a script may write it
  EXPECT_THROW(m.FindPath(0, 8, 32, 8), std::logic_error);
  EXPECT_THROW(Load(m, Draw(kDetour), false), std::logic_error);
}

TEST_F(PathFind, RefusesBadSettingsAndSearchesBeforeAGrid) {
  PathFindManager m;
  EXPECT_EQ(m.GetPath(0, 0, 1, 1), std::nullopt);  // nothing is walkable yet
  EXPECT_THROW(m.FindPath(0, 0, 8, 8), std::logic_error);
  EXPECT_THROW(m.astar.FindPath(std::make_shared<Point>(0, 0), std::make_shared<Point>(1, 1)),
               std::logic_error);
  EXPECT_THROW(m.SetCorrectSize(0), std::invalid_argument);
  EXPECT_EQ(m.CorrectSize, 2);
  Load(m, Draw(kDetour), false);
  // A step of 0 would never enlarge the ring, and (2, 1) is blocked, so rings are needed to
  // answer.
  m.CorrectSize = 0;  // as scene data may set it
  EXPECT_THROW(m.NearValidPoint(2, 1), std::logic_error);
  m.SetSearchLimit(7);
  EXPECT_EQ(m.astar.mSearchLimit, 7);
}

// Waypoints and ends are given in cells. Expected columns may exceed the width once a route has
// crossed the seam.
struct StitchCase {
  const char* name;
  std::vector<std::string> rows;
  bool loop;
  int searchLimit;
  std::vector<std::array<int, 3>> points;  // id, x, y
  std::vector<std::array<int, 3>> lines;   // start, end, reverse
  Point from, to;
  std::optional<PathArray> expected;
};

// The free top row does not join the two halves for the grid search, so a route between them needs
// waypoints.
const std::vector<std::string> kSplit = {".........", "....#....", "....#....", "....#....",
                                         "....#...."};
const std::vector<std::string> kSeamWalls = {"..........", "#....#....", "#....#....",
                                             "#....#...."};
const std::vector<std::string> kTwoWalls = {"..........", "...#..#...", "...#..#...",
                                            "...#..#..."};
const std::vector<std::string> kBlock = {"......", "......", "..##..", "..##..", "......", "......"};

// ReverseLineAcrossSeam runs on a map 10 wide: after the seam, columns 2 and 3 are reported as 12
// and 13, so x keeps rising along the route. In StartPieceEndsAtWidth the first piece itself
// crosses, and waypoint column 0 becomes 10. A search limit of 0 in SharedWaypoint forces the
// waypoint route, and the one point near both ends appears once.
const StitchCase kStitchCases[] = {
    {"BothEndsAcrossWall", kSplit, false, 2000, {{1, 2, 2}, {2, 6, 2}}, {{1, 2, 0}}, {0, 2}, {8, 2},
     PathArray{0, 2, 2, 2, 6, 2, 8, 2}},
    {"UnjoinedWaypoints", kSplit, false, 2000, {{1, 2, 2}, {2, 6, 2}}, {}, {0, 2}, {8, 2},
     std::nullopt},
    {"NoWaypoints", kSplit, false, 2000, {}, {}, {0, 2}, {8, 2}, std::nullopt},
    {"ReverseLineAcrossSeam", kSeamWalls, true, 2000, {{1, 8, 2}, {2, 2, 2}}, {{1, 2, 1}}, {7, 2},
     {3, 2}, PathArray{7, 2, 8, 2, 12, 2, 13, 2}},
    {"StartPieceEndsAtWidth", kTwoWalls, true, 2000, {{1, 0, 2}, {2, 4, 2}}, {{1, 2, 0}}, {8, 2},
     {5, 2}, PathArray{8, 2, 10, 2, 14, 2, 15, 2}},
    {"SharedWaypoint", kBlock, false, 0, {{1, 1, 1}}, {}, {1, 4}, {4, 1}, PathArray{1, 4, 1, 1, 4, 1}},
    {"GridPathFirst", kDetour, false, 2000, {{1, 0, 0}}, {}, {0, 1}, {4, 1}, PathArray{0, 1, 2, 3, 4, 1}},
};

void PrintTo(const StitchCase& c, std::ostream* os) { *os << c.name; }

class StitchTable : public PathFind, public ::testing::WithParamInterface<StitchCase> {};

TEST_P(StitchTable, JoinsGridPiecesAndTheWaypointRoute) {
  const StitchCase& c = GetParam();
  PathFindManager m;
  Load(m, Draw(c.rows), c.loop);
  m.SetSearchLimit(c.searchLimit);
  for (const auto& p : c.points) m.AddPathPoint(p[0], p[1], p[2]);
  for (const auto& l : c.lines) m.AddPathLine(l[0], l[1], l[2] == 1);
  // The second run meets waypoints that the first has already searched, and must give the same
  // route.
  for (int run = 0; run < 2; ++run)
    EXPECT_EQ(m.FindPath(c.from.X * 8, c.from.Y * 8, c.to.X * 8, c.to.Y * 8), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Graphs, StitchTable, ::testing::ValuesIn(kStitchCases),
                         [](const auto& tp) { return std::string(tp.param.name); });

}  // namespace
}  // namespace kvl
