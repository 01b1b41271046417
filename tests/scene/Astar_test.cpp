#include "scene/Astar.h"

#include "GridReference.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvl {
namespace {

using test::Draw;
using test::DrawnGrid;

std::optional<PathArray> Find(Astar& astar, int x0, int y0, int x1, int y1, Point* reached = nullptr) {
  auto end = std::make_shared<Point>(x1, y1);
  auto result = astar.FindPath(std::make_shared<Point>(x0, y0), end);
  if (reached) *reached = *end;
  return result;
}

struct SearchCase {
  const char* name;
  std::vector<std::string> rows;
  bool loop;
  Point from, to;
  std::optional<PathArray> expected;
  Point reached;  // end after a successful search
};

const std::vector<std::string> kDetourRows = {".....", "..#..", "..#..", "....."};

const SearchCase kSearchCases[] = {
    {"DetourBelowWall", kDetourRows, false, {0, 1}, {4, 1},
     PathArray{0, 1, 1, 2, 2, 3, 3, 2, 4, 1}, {4, 1}},
    {"StartInRowZero", {"...", "#.#", "..."}, false, {0, 0}, {0, 2}, PathArray{0, 0, 1, 1, 0, 2}, {0, 2}},
    {"RowZeroIsNeverEntered", {"...", "#.#", "..."}, false, {0, 2}, {0, 0}, std::nullopt, {0, 0}},
    {"WallWithoutWrap", {".....", "..#..", "..#.."}, false, {0, 1}, {4, 1}, std::nullopt, {4, 1}},
    {"WestAcrossSeam", {".....", "..#..", "..#.."}, true, {0, 1}, {4, 1}, PathArray{0, 1, -1, 1}, {-1, 1}},
    {"WestAcrossSeamPastWall", {".....", ".#...", "....."}, true, {0, 1}, {4, 1}, PathArray{0, 1, -1, 1},
     {-1, 1}},
    // Mirror-image detours: the north-east neighbour comes before the south-east one,
    // and of two equal F the earlier insertion leaves first.
    {"SymmetricDetourGoesNorth", {"............", "............", "..#.........", "............",
                                  "............"},
     false, {0, 2}, {4, 2}, PathArray{0, 2, 1, 2, 2, 1, 3, 2, 4, 2}, {4, 2}},
    {"SymmetricDetourGoesEast", {"............", "............", "............", ".....#......",
                                 "............", "............", "............"},
     false, {5, 1}, {5, 5}, PathArray{5, 1, 5, 2, 6, 3, 5, 4, 5, 5}, {5, 5}},
    {"StartIsTarget", {"...", "...", "..."}, false, {1, 1}, {1, 1}, PathArray{1, 1}, {1, 1}},
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class AstarSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(AstarSearch, GivesTheDrawnPathAndAgreesWithTheReference) {
  const SearchCase& c = GetParam();
  const DrawnGrid g = Draw(c.rows);
  Astar astar;
  astar.SetGrid(g.cells, g.width, g.height, c.loop);
  for (int run = 0; run < 2; ++run) {  // a second search on the same finder gives the same
    Point reached;
    const auto path = Find(astar, c.from.X, c.from.Y, c.to.X, c.to.Y, &reached);
    EXPECT_EQ(path, c.expected);
    EXPECT_EQ(path.has_value(), test::Reachable(g, c.loop, c.from.X, c.from.Y, c.to.X, c.to.Y));
    EXPECT_TRUE(astar.mStop);
    EXPECT_EQ(astar.mFound, path.has_value());
    if (!path) continue;
    EXPECT_TRUE(test::IsGridPath(g, c.loop, c.from.X, c.from.Y, c.to.X, c.to.Y, *path));
    EXPECT_EQ(reached.X, c.reached.X);
    EXPECT_EQ(reached.Y, c.reached.Y);
  }
}

INSTANTIATE_TEST_SUITE_P(Grids, AstarSearch, ::testing::ValuesIn(kSearchCases),
                         [](const auto& tp) { return std::string(tp.param.name); });

// Random grids, wrapping or not, against the breadth-first reference; every
// result must repeat on the same finder and on a new one.
TEST(AstarSearch, RandomGridsMatchBreadthFirstReachability) {
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    const bool loop = seed % 2 == 0;
    const int w = 4 + static_cast<int>(seed % 11), h = 3 + static_cast<int>(seed % 7);
    const DrawnGrid g = test::RandomGrid(seed, w, h, 0.3);
    Astar astar;
    astar.SetGrid(g.cells, w, h, loop);
    astar.mSearchLimit = 40 * w * h;
    std::mt19937 rng(seed);
    for (int q = 0; q < 25; ++q) {
      const int x0 = static_cast<int>(rng() % w), y0 = static_cast<int>(rng() % h);
      const int x1 = static_cast<int>(rng() % w), y1 = static_cast<int>(rng() % h);
      if (!g.Free(x0, y0, false) || !g.Free(x1, y1, false)) continue;
      SCOPED_TRACE("seed " + std::to_string(seed) + " from (" + std::to_string(x0) + "," +
                   std::to_string(y0) + ") to (" + std::to_string(x1) + "," + std::to_string(y1) + ")");
      const auto path = Find(astar, x0, y0, x1, y1);
      ASSERT_EQ(path.has_value(), test::Reachable(g, loop, x0, y0, x1, y1));
      if (path) {
        EXPECT_TRUE(test::IsGridPath(g, loop, x0, y0, x1, y1, *path));
      }
      EXPECT_EQ(Find(astar, x0, y0, x1, y1), path);
      if (q % 5 == 0) astar.SetGrid(g.cells, w, h, loop);  // a new grid empties the records
      EXPECT_EQ(Find(astar, x0, y0, x1, y1), path);
      Astar fresh;
      fresh.SetGrid(g.cells, w, h, loop);
      fresh.mSearchLimit = astar.mSearchLimit;
      EXPECT_EQ(Find(fresh, x0, y0, x1, y1), path);
    }
  }
}

// A corridor in row 1 expands exactly one new node per step, so the target at
// distance d needs d expansions before it is popped.
TEST(AstarSearch, SearchLimitAllowsLimitPlusOneExpansions) {
  const int w = 2100;
  auto cells = std::make_shared<std::vector<std::uint8_t>>(w * 3, 1);
  for (int x = 0; x < w; ++x) (*cells)[x + w] = 0;
  struct {
    int limit, distance;
    bool found;
  } const cases[] = {{2000, 2001, true}, {2000, 2002, false}, {3, 4, true},  {3, 5, false},
                     {0, 1, true},       {0, 2, false},       {-1, 0, true}, {-1, 1, false}};
  Astar astar;
  astar.SetGrid(cells, w, 3, false);
  EXPECT_EQ(astar.mSearchLimit, 2000);
  for (const auto& c : cases) {
    SCOPED_TRACE("limit " + std::to_string(c.limit) + " distance " + std::to_string(c.distance));
    astar.mSearchLimit = c.limit;
    const auto path = Find(astar, 0, 1, c.distance, 1);
    ASSERT_EQ(path.has_value(), c.found);
    if (path) {
      EXPECT_EQ(path->size(), 2u * (c.distance + 1));
    }
    EXPECT_TRUE(astar.mStop);
    EXPECT_EQ(astar.mCloseNodeCounter, std::min(c.distance, c.limit + 1));
  }
}

// Marks near the top of 32 bits start again instead of overflowing.
TEST(AstarSearch, MarksStartAgainBeforeTheyOverflow) {
  const DrawnGrid g = Draw(kDetourRows);
  Astar astar;
  astar.SetGrid(g.cells, g.width, g.height, false);
  const auto expected = Find(astar, 0, 1, 4, 1);
  astar.mOpenNodeValue = 2147483644;
  astar.mCloseNodeValue = 2147483645;
  for (int run = 0; run < 3; ++run) EXPECT_EQ(Find(astar, 0, 1, 4, 1), expected);
  EXPECT_LT(astar.mCloseNodeValue, 100);
}

TEST(AstarGrid, CouldWalkAndValidIndex) {
  const DrawnGrid g = Draw({"#...", ".#..", "...#"});
  Astar flat, looped;
  flat.SetGrid(g.cells, 4, 3, false);
  looped.SetGrid(g.cells, 4, 3, true);
  struct {
    int x, y;
    bool flat, looped, valid;
  } const cases[] = {
      {0, 0, false, false, true}, {1, 0, true, true, true},    {1, 1, false, false, true},
      {3, 2, false, false, true}, {4, 0, false, false, true},  {4, 1, false, true, true},
      {5, 1, false, false, false}, {-1, 2, false, false, false}, {-3, 0, false, true, false},
      {-4, 0, false, false, false}, {1, -1, false, false, false}, {1, 3, false, false, true},
      {4, 3, false, false, true},  {1, 4, false, false, false},  {4003, 0, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(flat.CouldWalk(c.x, c.y), c.flat);
    EXPECT_EQ(looped.CouldWalk(c.x, c.y), c.looped);
    EXPECT_EQ(flat.ValidIndex(c.x, c.y), c.valid);
  }
  Astar none;
  EXPECT_FALSE(none.CouldWalk(0, 0));
}

TEST(AstarGrid, RefusesUnusableGridsAndKeepsTheOldOne) {
  const DrawnGrid g = Draw({"#..", "...", "..."});
  Astar astar;
  astar.SetGrid(g.cells, 3, 3, false);
  const auto bytes = [](std::size_t n) { return std::make_shared<std::vector<std::uint8_t>>(n, 1); };
  struct {
    ByteArrayPtr grid;
    int w, h;
  } const bad[] = {{nullptr, 3, 3}, {bytes(9), 0, 3}, {bytes(9), 3, 0},     {bytes(9), -3, -3},
                   {bytes(8), 3, 3}, {bytes(9), 65536, 65536}};
  for (const auto& b : bad) EXPECT_THROW(astar.SetGrid(b.grid, b.w, b.h, true), std::invalid_argument);
  EXPECT_FALSE(astar.CouldWalk(0, 0));
  EXPECT_TRUE(astar.CouldWalk(1, 0));
  EXPECT_FALSE(astar.mLoop);
  EXPECT_TRUE(Find(astar, 0, 1, 2, 2).has_value());
}

// Scripts may rewrite the fields; a search checks them instead of reading past the grid.
TEST(AstarGrid, SearchesCheckRewrittenFields) {
  const DrawnGrid g = Draw({"...", "...", "..."});
  Astar astar;
  astar.SetGrid(g.cells, 3, 3, false);
  astar.mGrid = std::make_shared<std::vector<std::uint8_t>>(5, 0);
  EXPECT_THROW(Find(astar, 0, 1, 2, 2), std::out_of_range);
  EXPECT_THROW(astar.CouldWalk(2, 2), std::out_of_range);
  astar.mGrid = g.cells;
  astar.mGridWidth = 0;
  EXPECT_THROW(Find(astar, 0, 1, 2, 2), std::logic_error);
  astar.mGridWidth = 1;  // a new layout: the records are laid out again
  EXPECT_EQ(Find(astar, 0, 1, 0, 2), (PathArray{0, 1, 0, 2}));
}

TEST(AstarGrid, RefusesSearchesItCannotRun) {
  Astar none;
  EXPECT_THROW(Find(none, 0, 0, 1, 1), std::logic_error);
  EXPECT_THROW(none.OpenPop(), std::logic_error);
  EXPECT_THROW(none.OpenInsert(0), std::logic_error);

  const DrawnGrid g = Draw({"...", "...", "..."});
  Astar flat;
  flat.SetGrid(g.cells, 3, 3, false);
  EXPECT_THROW(flat.FindPath(nullptr, std::make_shared<Point>(1, 1)), std::invalid_argument);
  for (const Point start : {Point(-1, 1), Point(3, 1), Point(1, -1), Point(1, 3)})
    EXPECT_THROW(Find(flat, start.X, start.Y, 1, 1), std::out_of_range);
  Astar looped;
  looped.SetGrid(g.cells, 3, 3, true);
  EXPECT_THROW(Find(looped, 2000000000, 1, 1, 1), std::out_of_range);
  EXPECT_THROW(Find(looped, 1, 1, -2000000000, 1), std::out_of_range);
  EXPECT_TRUE(Find(looped, 301, 1, 2, 2).has_value());  // unwrapped starts are fine
}

TEST(AstarOpenList, EqualValuesLeaveInInsertionOrderAndLowerOnesGoFirst) {
  Astar astar;
  const int w = 50;
  auto cells = std::make_shared<std::vector<std::uint8_t>>(w * 3, 1);
  for (int x = 0; x < w; ++x) (*cells)[x + w] = 0;
  astar.SetGrid(cells, w, 3, false);
  for (const int key : {7, 3, 9}) astar.OpenInsert(key);  // fresh records: all F 0
  EXPECT_EQ(astar.OpenPop(), 7);
  EXPECT_EQ(astar.OpenPop(), 3);
  EXPECT_EQ(astar.OpenPop(), 9);
  EXPECT_THROW(astar.OpenPop(), std::out_of_range);

  // Along the corridor the records get F = G + 2 * (3 - x): 5, 4, 3 for x = 1, 2, 3.
  ASSERT_TRUE(Find(astar, 0, 1, 3, 1).has_value());
  for (const int x : {1, 3, 2}) astar.OpenInsert(x + w);
  astar.OpenInsert(10 + w);  // untouched by the search: F 0 goes to the front
  for (const int x : {10, 3, 2, 1}) EXPECT_EQ(astar.OpenPop(), x + w);

  astar.OpenInsert(-5);  // into an empty list nothing is compared
  EXPECT_THROW(astar.OpenInsert(1), std::out_of_range);
  EXPECT_THROW(astar.OpenInsert(3 * w), std::out_of_range);
}

TEST(AstarOpenList, InsertIndexFollowsTheBisectionOverCurrentValues) {
  struct {
    std::vector<int> list;
    int f;
    std::size_t index;
  } const cases[] = {
      {{}, 5, 0},           {{5}, 4, 0},          {{5}, 5, 1},           {{5}, 6, 1},
      {{1, 2, 2, 2, 3}, 2, 4}, {{1, 2, 2, 2, 3}, 0, 0}, {{1, 2, 2, 2, 3}, 9, 5},
      {{3, 5, 2, 7}, 4, 3},  // the third value dropped after it was inserted
      {{3, 5, 5, 7}, 4, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OpenInsertIndex(c.list.size(), c.f, [&](std::size_t i) { return c.list[i]; }), c.index);
  }
}

}  // namespace
}  // namespace kvl
