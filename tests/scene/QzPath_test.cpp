/*
 * Checks the waypoint graph: choosing the five nearest points, keeping the open list in order,
 * searching a route, and building and clearing the graph. Graphs are built from ids and read back
 * as ids, so a test can state an order directly. The map wraps in x, so a width must be set before
 * distances or routes are asked for. Routes come back goal first as flat x, y pairs, with columns
 * carried past the seam instead of wrapped. The search leaves its costs and parent lines in the
 * points, where a test can read them.
 */
#include "scene/QzPath.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <stdexcept>
#include <vector>

namespace kvl {
namespace {

// An empty slot becomes -1, so the number and place of unused slots are compared too.
std::vector<int> Ids(const PathPointList& list) {
  std::vector<int> ids;
  for (const auto& p : list) ids.push_back(p ? p->id : -1);
  return ids;
}

QzPath Graph(int width, const std::vector<std::array<int, 3>>& points) {
  QzPath g;
  g.SetSize(width, 50);
  for (const auto& p : points) g.AddPoint(p[0], p[1], p[2]);
  return g;
}

TEST(QzPathNear, NearestFirstAcrossTheSeamWithEmptySlotsLeft) {
  // From (1, 10) on a map 100 wide: x = 98 is 3 columns away, x = 5 is 4.
  const QzPath g = Graph(100, {{1, 98, 10}, {2, 5, 10}, {3, 1, 12}});
  // The squared distances are 4, 9 and 16. The result has five slots, and the two left over stay
  // null.
  EXPECT_EQ(Ids(g.NearPathPoint(1, 10)), (std::vector<int>{3, 1, 2, -1, -1}));
  // Columns outside the map count as wrapped: -1 is column 99, where point 2 lies, and 100 is
  // column 0, where point 1 lies.
  const QzPath edge = Graph(100, {{1, 0, 0}, {2, 99, 0}});
  EXPECT_EQ(Ids(edge.NearPathPoint(-1, 0)), (std::vector<int>{2, 1, -1, -1, -1}));
  EXPECT_EQ(Ids(edge.NearPathPoint(100, 0)), (std::vector<int>{1, 2, -1, -1, -1}));
}

TEST(QzPathNear, TiesGoAfterEarlierPointsExceptAtTheFifthSlot) {
  // Distances 1, 4, 9, 16, 25 from (50, 50), then 9 again and 16 again.
  QzPath g = Graph(100, {{1, 51, 50}, {2, 52, 50}, {3, 53, 50}, {4, 54, 50}, {5, 55, 50}});
  // Distance 9 ties with point 3 and goes behind it, which pushes point 5 out.
  g.AddPoint(6, 50, 53);
  EXPECT_EQ(Ids(g.NearPathPoint(50, 50)), (std::vector<int>{1, 2, 3, 6, 4}));
  // Distance 16 ties with point 4, which now holds the last slot, so the newcomer replaces it.
  g.AddPoint(7, 46, 50);
  EXPECT_EQ(Ids(g.NearPathPoint(50, 50)), (std::vector<int>{1, 2, 3, 6, 7}));
}

TEST(QzPathNear, RefusesMissingWidthAndOverflowingDistances) {
  QzPath g = Graph(0, {{1, 0, 0}});
  EXPECT_THROW(g.NearPathPoint(0, 0), std::logic_error);
  g.SetSize(100, 100);
  EXPECT_THROW(g.NearPathPoint(0, 50000), std::overflow_error);
  // The row difference is 2147443647. Its square wrapped to 32 bits would be 1600080001, a
  // plausible positive distance, so looking at the sign afterwards would not reveal the overflow.
  EXPECT_THROW(g.NearPathPoint(0, 40000 - 2147483647), std::overflow_error);
}

TEST(QzPathNear, SlotSelectionSteps) {
  const QzPath g;
  const std::vector<int> d{1, 4, 9, 16, 25};
  // The index is the number of distances not above dis, so 4 gives 2. A tie with the fifth is the
  // exception: 25 gives 4, not 5. An index of 5 means the point is farther away than all five kept
  // ones.
  const struct {
    int dis, index;
  } indexCases[] = {{0, 0}, {1, 1}, {4, 2}, {16, 4}, {24, 4}, {25, 4}, {26, 5}};
  for (const auto& c : indexCases) EXPECT_EQ(g.GetInsertIndex(d, c.dis), c.index) << c.dis;
  EXPECT_THROW(g.GetInsertIndex({1, 2}, 0), std::invalid_argument);

  const auto p = [](int id) { return std::make_shared<PathPoint>(id, 0, 0); };
  const struct {
    int index;
    std::vector<int> ids, dis;
  } insertCases[] = {{0, {9, 1, 2, 3, 4}, {7, 1, 2, 3, 4}},
                     {2, {1, 2, 9, 3, 4}, {1, 2, 7, 3, 4}},
                     {4, {1, 2, 3, 4, 9}, {1, 2, 3, 4, 7}},
                     {5, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}}};
  // Both lists shift together from the index on and drop their last entry, so that slot i and
  // distance i still describe the same point. Index 5 changes nothing.
  for (const auto& c : insertCases) {
    PathPointList slots{p(1), p(2), p(3), p(4), p(5)};
    std::vector<int> dis{1, 2, 3, 4, 5};
    g.Insert(slots, dis, c.index, p(9), 7);
    EXPECT_EQ(Ids(slots), c.ids) << c.index;
    EXPECT_EQ(dis, c.dis) << c.index;
  }
  PathPointList slots(5);
  std::vector<int> dis(5);
  EXPECT_THROW(g.Insert(slots, dis, -1, p(9), 7), std::out_of_range);
}

TEST(QzPathOpen, KeepsFOrderWithTiesInArrival) {
  const QzPath g;
  const auto withF = [](int id, int f) {
    auto p = std::make_shared<PathPoint>(id, 0, 0);
    p->F = f;
    return p;
  };
  PathPointList open;
  for (const auto& [id, f] : std::vector<std::pair<int, int>>{{1, 5}, {2, 3}, {3, 5}, {4, 9}, {5, 1}})
    g.OpenInsert(open, withF(id, f));
  EXPECT_EQ(Ids(open), (std::vector<int>{5, 2, 1, 3, 4}));

  // A value that dropped after its point went in misleads the bisection.
  PathPointList stale{withF(1, 3), withF(2, 5), withF(3, 5), withF(4, 7)};
  stale[2]->F = 2;
  // The bisection looks at index 2 first, finds 2 and goes right; the 7 at index 3 is above 4, so
  // the point lands between them, behind the larger 5 at index 1. F must therefore not change
  // while a point is in the list.
  g.OpenInsert(stale, withF(5, 4));
  EXPECT_EQ(Ids(stale), (std::vector<int>{1, 2, 3, 5, 4}));
  EXPECT_THROW(g.OpenInsert(open, nullptr), std::invalid_argument);
}

TEST(QzPathRoute, SamePointAndNoRouteGiveNothing) {
  QzPath g = Graph(100, {{1, 10, 10}, {2, 20, 10}});
  const auto p = g.path.Find(1), q = g.path.Find(2);
  // A start that is also the goal yields no value, not a route of one point.
  EXPECT_EQ(g.FindPathPointWay(p, p), std::nullopt);
  EXPECT_EQ(g.FindPathPointWay(p, q), std::nullopt);
  g.AddLine(1, 2, false);
  EXPECT_EQ(g.FindPathPointWay(p, q), (PathArray{20, 10, 10, 10}));
  EXPECT_THROW(g.FindPathPointWay(p, nullptr), std::invalid_argument);
  QzPath narrow = Graph(0, {{1, 0, 0}, {2, 1, 0}});
  EXPECT_THROW(narrow.FindPathPointWay(narrow.path.Find(1), narrow.path.Find(2)), std::logic_error);
}

TEST(QzPathRoute, ReverseLinesCarryColumnsAcrossTheSeam) {
  QzPath g = Graph(100, {{1, 98, 5}, {2, 2, 5}});
  g.AddLine(1, 2, true);
  const auto east = g.path.Find(1), west = g.path.Find(2);
  // The goal keeps its own column and the start moves by the width: from 2 to 98 it becomes 2 +
  // 100 = 102, and from 98 to 2 it becomes 98 - 100 = -2.
  EXPECT_EQ(g.FindPathPointWay(west, east), (PathArray{98, 5, 102, 5}));
  EXPECT_EQ(g.FindPathPointWay(east, west), (PathArray{2, 5, -2, 5}));
}

TEST(QzPathRoute, ReverseCostIsTheShortWayRoundAndValuesStay) {
  const struct {
    int dy, cost;
  } cases[] = {{3, 5}, {1, 4}};  // 4 columns across the seam
  // With dy 3 the cost is exactly 5. With dy 1 it is the root of 17, about 4.12, stored as the
  // whole number 4.
  for (const auto& c : cases) {
    QzPath g = Graph(100, {{1, 98, 0}, {2, 2, c.dy}, {3, 2, 20}});
    g.AddLine(1, 2, true);
    g.AddLine(2, 3, false);
    const auto route = g.FindPathPointWay(g.path.Find(1), g.path.Find(3));
    EXPECT_EQ(route, (PathArray{2, 20, 2, c.dy, -2, 0}));
    const auto mid = g.path.Find(2);
    EXPECT_EQ(mid->G, c.cost);
    EXPECT_EQ(mid->H, 20 - c.dy);
    EXPECT_EQ(mid->F, mid->G + mid->H);
    // A parent is the line that led to the point, not the previous point itself.
    EXPECT_EQ(mid->parent->startPoint.lock(), g.path.Find(1));
    EXPECT_EQ(g.path.Find(1)->parent, nullptr);
  }
}

TEST(QzPathRoute, TakesTheGoalFromTheFirstPointThatSeesIt) {
  // S-A costs 9 and A-E crosses the seam the long way (99); S-B-E costs 16, but
  // A has the lower F and is expanded first.
  QzPath g = Graph(100, {{1, 0, 0}, {2, 9, 0}, {3, 10, 0}, {4, 0, 5}});
  g.AddLine(1, 2, false);
  g.AddLine(2, 3, true);
  g.AddLine(1, 4, false);
  g.AddLine(4, 3, false);
  // A has F = 9 + 1 = 10, so it is expanded before B, and its line reaches the goal at a total of
  // 108. The search ends with that route although the one through B is cheaper.
  EXPECT_EQ(g.FindPathPointWay(g.path.Find(1), g.path.Find(3)), (PathArray{10, 0, 109, 0, 100, 0}));
}

TEST(QzPathBuild, LinesPointsAndReplacement) {
  QzPath g = Graph(100, {{1, 0, 0}, {2, 5, 0}, {3, 9, 0}});
  // One call makes two directed lines, one in the list of each point.
  g.AddLine(1, 2, true);
  g.AddLine(1, 99, false);  // unknown id: nothing
  const auto p1 = g.path.Find(1), old2 = g.path.Find(2);
  ASSERT_EQ(p1->PathLineList.size(), 1u);
  ASSERT_EQ(old2->PathLineList.size(), 1u);
  const auto& out = *p1->PathLineList[0];
  EXPECT_TRUE(out.reverse);
  EXPECT_EQ(out.startPoint.lock(), p1);
  EXPECT_EQ(out.endPoint.lock(), old2);
  EXPECT_EQ(old2->PathLineList[0]->endPoint.lock(), p1);
  g.AddLine(2, 1, false);
  EXPECT_EQ(p1->PathLineList.size(), 2u);  // parallel lines

  // Replacing a point does not rewire the graph. The new point starts without lines, and the line
  // from point 1 still leads to the old object, which is alive here because old2 holds it. Lines
  // therefore have to be added again after a replacement.
  g.AddPoint(2, 7, 7);
  const auto new2 = g.path.Find(2);
  EXPECT_NE(new2, old2);
  EXPECT_TRUE(new2->PathLineList.empty());
  EXPECT_EQ(p1->PathLineList[0]->endPoint.lock(), old2);  // still the replaced point
  std::vector<int> order;
  for (const auto& [id, p] : g.path) order.push_back(id);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// Points hold their lines and lines only observe their points, so clearing the
// graph frees every point nobody else holds.
TEST(QzPathBuild, ClearingFreesThePoints) {
  QzPath g = Graph(100, {{1, 0, 0}, {2, 5, 0}});
  g.AddLine(1, 2, false);
  // The replaced point has no other owner and is freed at once, so the first line of point 1 has
  // lost its end. The search below has to get past it to the second line.
  g.AddPoint(2, 6, 0);
  g.AddLine(1, 2, false);
  std::weak_ptr<PathPoint> p1 = g.path.Find(1), p2 = g.path.Find(2);
  ASSERT_TRUE(g.FindPathPointWay(p1.lock(), p2.lock()).has_value());
  const std::shared_ptr<PathLine> kept = g.path.Find(1)->PathLineList[0];
  g.ClearPointAndLine();
  EXPECT_TRUE(g.path.empty());
  EXPECT_TRUE(p1.expired());
  EXPECT_TRUE(p2.expired());
  EXPECT_EQ(kept->endPoint.lock(), nullptr);
}

}  // namespace
}  // namespace kvl
