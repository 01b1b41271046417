// The script bindings of the path finders, driven from Lua.
#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/lua/LuaTestSupport.h"
#include "platform/lua_engine/Bind.h"
#include "scene/AstarWrap.h"
#include "scene/PathFindManager.h"
#include "scene/PathFindManagerWrap.h"
#include "scene/PathLineWrap.h"
#include "scene/PathPointWrap.h"
#include "scene/PointWrap.h"
#include "scene/QzPathWrap.h"
#include "support/ScriptCases.h"

namespace kvl {
namespace {

using test::Case;

// Renders a native result in the same text form as the Lua helper J below, so both sides compare
// as plain strings. A missing path gives "nil" while an empty one gives "", so the two cannot be
// mistaken for each other.
std::string Join(const std::optional<PathArray>& path) {
  if (!path) return "nil";
  std::string out;
  for (std::size_t i = 0; i < path->size(); ++i) {
    if (i) out += ',';
    out += std::to_string((*path)[i]);
  }
  return out;
}

// Each test gets its own Lua state, so script globals never leak between tests. The static
// PathFindManager::PathPointSize is outside that state and has to be put back by hand.
class PathBindingTest : public test::ScriptCases<> {
 protected:
  void SetUp() override {
    // The empty module name stands for the global table. The wraps run between BeginModule and
    // EndModule so that scripts can write Point.New without a prefix.
    lua::Registrar r(*state);
    r.BeginModule("");
    // The braced list only compiles while every Register has the same signature, because one
    // pointer type is deduced for all of them.
    for (auto* wrap : {&PathFindManagerWrap::Register, &AstarWrap::Register, &QzPathWrap::Register,
                       &PathPointWrap::Register, &PathLineWrap::Register, &PointWrap::Register})
      wrap(*state);
    r.EndModule();
    // J(a): a native int array as "x0,y0,...", or "nil".
    state->DoString("function J(a) if a == nil then return 'nil' end return table.concat(a:ToTable(), ',') end");
  }
  // The manager test sets this static to 4 from a script. Restoring it here also covers a run that
  // stops before the script writes 8 back.
  void TearDown() override { PathFindManager::PathPointSize = 8; }

  lua::LuaState& ScriptState() override { return *state; }
  template <class T>
  void SetGlobalArray(const char* name, std::vector<T> v) {
    // PushArray leaves the array on the Lua stack and lua_setglobal pops it into the named global.
    // Tests of in-place changes need such a native array: a Lua table argument is turned into a
    // new array, and the script would never see the writes.
    lua::PushArray(state->L(), lua::NativeArray<T>::Of(std::move(v)));
    lua_setglobal(state->L(), name);
  }

  // Built together with the fixture object, so it already exists when SetUp registers the classes.
  std::unique_ptr<lua::LuaState> state = lua::test::NewState();
};

TEST_F(PathBindingTest, PointsAndLinesAreSharedObjects) {
  // The rawequal cases check identity: a field must hand back the very object that was stored, not
  // an equal one. A numeric string such as '7' is accepted for a number, but 'x' is not. "123000"
  // is id 1, x 2, y 3, followed by F, G and H, which start at zero.
  const Case cases[] = {
      {"return tostring(Point.New(3, 4))", "Point"},
      {"local p = Point.New(3, 4) p.X = '7' return p.X .. ',' .. p.Y", "7,4"},
      {"return Point.New()", "error: invalid arguments to ctor method: Point.New"},
      {"return Point.New(1, 'x')", "~number expected, got string"},
      {"local p = PathPoint.New(1, 2, 3) return p.id .. p.x .. p.y .. p.F .. p.G .. p.H", "123000"},
      {"local p = PathPoint.New(1, 2, 3) p.F, p.G, p.H, p.id = 9, 8, 7, 5 return p.F + p.G + p.H + p.id", "29"},
      {"return PathPoint.New(1, 2)", "error: invalid arguments to ctor method: PathPoint.New"},
      {"local a, b = PathPoint.New(1, 0, 0), PathPoint.New(2, 5, 0) local l = PathLine.New(true, a, b)"
       " return tostring(l.reverse) .. tostring(rawequal(l.startPoint, a)) .. tostring(rawequal(l.endPoint, b))",
       "truetruetrue"},
      {"local a, b = PathPoint.New(1, 0, 0), PathPoint.New(2, 5, 0) local l = PathLine.New(false, a, b)"
       " l.endPoint, l.reverse = a, true b.parent = l"
       " return tostring(rawequal(l.endPoint, a)) .. tostring(l.reverse) .. tostring(rawequal(b.parent, l))",
       "truetruetrue"},
      {"local a, b = PathPoint.New(1, 0, 0), PathPoint.New(2, 5, 0) a.PathLineList = {PathLine.New(false, a, b)}"
       " return #a.PathLineList .. tostring(rawequal(a.PathLineList[1].endPoint, b))",
       "1true"},
      {"return PathLine.New(1, nil, nil)", "~boolean expected, got number"},
      {"return PathLine.New(false, Point.New(0, 0), nil)", "~PathPoint expected, got Point"},
      {"return PathPoint.New(1, 2, 3).Z", "~Z"},
      {"return PathPoint.__tostring({})", "null!!"},
  };
  for (const auto& c : cases) Check(c);
}

// A script that keeps only a line loses its end points, which then read as nil. Whoever builds
// lines must hold the points elsewhere for as long as they are needed.
TEST_F(PathBindingTest, ALineDoesNotKeepItsPointsAlive) {
  // The line is a global and survives, while the points are temporaries that nothing refers to
  // once this chunk has returned. That is why the collection happens in a second Run.
  EXPECT_EQ(Run("line = PathLine.New(false, PathPoint.New(1, 0, 0), PathPoint.New(2, 0, 0)) return 0"), "0");
  EXPECT_EQ(Run("collectgarbage() collectgarbage() return tostring(line.startPoint) .. tostring(line.endPoint)"),
            "nilnil");
}

TEST_F(PathBindingTest, AstarSearchesTheScriptsGrid) {
  // The doubled backslashes leave the escapes to Lua; a real zero byte here would cut the C string
  // short. The nine bytes form a 3 x 3 grid whose only blocked cell is the centre: byte 4 is x 1 +
  // y 1 * 3.
  state->DoString("a = Astar.New() a:SetGrid('\\0\\0\\0\\0\\1\\0\\0\\0\\0', 3, 3, false)");
  // Lua counts from 1, so mGrid[5] is byte 4, the centre cell. Clearing it makes CouldWalk(1, 1)
  // true, which shows that scripts write to the live grid and not to a copy. Argument counts in
  // the errors include self, so a:CouldWalk(0) is reported as '2'.
  const Case cases[] = {
      {"return tostring(a)", "Astar"},
      {"return tostring(a:CouldWalk(0, 0)) .. tostring(a:CouldWalk(1, 1)) .. tostring(a:CouldWalk(3, 0))",
       "truefalsefalse"},
      {"return tostring(a:ValidIndex(3, 3)) .. tostring(a:ValidIndex(4, 0))", "truefalse"},
      {"a:OpenInsert(7) a:OpenInsert(3) return a:OpenPop() .. a:OpenPop()", "73"},
      {"local s, e = Point.New(0, 0), Point.New(2, 2) local p = a:FindPath(s, e)"
       " return p[1] .. p[2] .. p[#p - 1] .. p[#p] .. ':' .. e.X .. e.Y .. s.X .. s.Y",
       "0022:2200"},
      {"local g = a.mGrid return tostring(rawequal(g, a.mGrid)) .. #g", "true9"},
      {"return a.mGridWidth .. a.mGridHeight .. a.mSearchLimit", "332000"},
      {"a.mGridWidth, a.mSearchLimit = 9, 5 local v = a.mGridWidth .. a.mSearchLimit a.mGridWidth = 3 return v", "95"},
      {"a.mGrid[5] = 0 local v = a:CouldWalk(1, 1) a.mGrid[5] = 1 return v", "true"},
      {"local b = Astar.New() b.mGrid = 'ab' return #b.mGrid .. b.mGrid[2]", "298"},
      {"return a:FindPath(nil, Point.New(1, 1))", "~start and end must not be nil"},
      {"return a:CouldWalk(0)", "error: no overload for method takes '2' arguments"},
      {"return a.CouldWalk(0, 0, 0)", "~Astar expected, got number"},
      {"return Astar.New(1)", "error: invalid arguments to ctor method: Astar.New"},
      {"return Astar.New():SetGrid(5, 1, 1, false)", "~string or byte[] expected, got number"},
      {"return Astar.New():SetGrid('\\0', 1, 1, nil)", "~boolean expected, got nil"},
  };
  // The cases run in order on the one global `a`, so those that change its grid or width put the
  // old value back. The search limit stays at 5, but no later case completes a search on `a`.
  for (const auto& c : cases) Check(c);
  // In a strip one cell high the blocked middle cannot be walked around, so the search must report
  // no path. A separate object is used, which keeps the lowered limit of `a` out of it.
  state->DoString("w = Astar.New() w:SetGrid('\\0\\1\\0', 3, 1, false)");
  EXPECT_EQ(Run("return J(w:FindPath(Point.New(0, 0), Point.New(2, 0)))"), "nil");
}

TEST_F(PathBindingTest, QzPathMembersWorkOnNativeArraysInPlace) {
  state->DoString(
      "q = QzPath.New() q:SetSize(100, 100) q:AddPoint(1, 0, 0) q:AddPoint(2, 10, 0) q:AddPoint(3, 50, 50)"
      " q:AddLine(1, 2, false) q:AddLine(2, 1, false)");
  // A native twin supplies the expected way, so the test compares the binding with the direct call
  // and spells out no route. Point 3 can be left out because no line leads to it.
  QzPath ref;
  ref.SetSize(100, 100);
  ref.AddPoint(1, 0, 0);
  ref.AddPoint(2, 10, 0);
  ref.AddLine(1, 2, false);
  ref.AddLine(2, 1, false);
  const std::string way = Join(ref.FindPathPointWay(ref.path.Find(1), ref.path.Find(2)));
  // NearPathPoint returns a fixed five slots, nearest first: from (1, 0) the points lie 1, 9 and
  // about 70 away, giving 1, 2, 3 and then nil. GetInsertIndex counts from 0: 6 belongs before the
  // 9 at index 2, and 21 is past the end, at 5.
  const Case cases[] = {
      {"local n = q:NearPathPoint(1, 0) return #n .. n[1].id .. n[2].id .. n[3].id .. tostring(n[4])", "5123nil"},
      {"return tostring(rawequal(q:NearPathPoint(1, 0)[1], q.path[1]))", "true"},
      {"return q:GetInsertIndex({1, 5, 9, 12, 20}, 6) .. q:GetInsertIndex({1, 5, 9, 12, 20}, 21)", "25"},
      {"return J(q:FindPathPointWay(q.path[1], q.path[2]))", way},
      {"return J(q:FindPathPointWay(q.path[1], q.path[3]))", "nil"},
      {"return q.mWidth .. q.mHeight", "100100"},
      {"local n = 0 for k, p in pairs(q.path) do n = n + k end return n", "6"},
      {"return q:Insert(nil, {}, 0, nil, 0)", "~QzPath.Insert: nearPointList is nil"},
      {"return q:OpenInsert(q:NearPathPoint(0, 0), nil)", "~QzPath.OpenInsert: value is nil"},
      {"return q:AddLine(1, 2)", "error: no overload for method takes '3' arguments"},
      {"return QzPath.New(0)", "error: invalid arguments to ctor method: QzPath.New"},
  };
  for (const auto& c : cases) Check(c);

  // Insert shifts both arrays from the index on; OpenInsert grows the list by F order.
  SetGlobalArray<std::int32_t>("dis", {1, 5, 9, 12, 20});
  // The length stays at five, so the last entry falls off: 4 goes in at index 1 and 20 is lost.
  // Likewise points 1, 2, 3 become 1, 3, 2, 3 and one empty slot remains.
  EXPECT_EQ(Run("pts = q:NearPathPoint(0, 0) q:Insert(pts, dis, 1, q.path[3], 4)"
                " return J(dis) .. ':' .. pts[1].id .. pts[2].id .. pts[3].id .. pts[4].id .. tostring(pts[5])"),
            "1,4,5,9,12:1323nil");
  SetGlobalArray<std::shared_ptr<PathPoint>>("open", {std::make_shared<PathPoint>(7, 0, 0),
                                                      std::make_shared<PathPoint>(8, 0, 0)});
  // The new point has F 5 and lands between 1 and 9, so the ids read 7, 9, 8 after the length 3.
  // The script's own variable sees the longer list without being assigned again.
  EXPECT_EQ(Run("open[1].F, open[2].F = 1, 9 local c = PathPoint.New(9, 0, 0) c.F = 5 q:OpenInsert(open, c)"
                " return #open .. open[1].id .. open[2].id .. open[3].id"),
            "3798");

  // Writing `path` replaces the points; a bad table changes nothing.
  Check({"q.path = {[1] = q.path[1], [7] = 'x'}", "~map<int,PathPoint> expected, got table"});
  // Key 1 in the refused table was valid, so a conversion that stored entries as it went would
  // have left a different count here.
  EXPECT_EQ(Run("local n = 0 for k in pairs(q.path) do n = n + 1 end return n"), "3");
  EXPECT_EQ(Run("q.path = {[7] = PathPoint.New(7, 1, 2)} local n = 0 for k in pairs(q.path) do n = n + 1 end"
                " return n .. q.path[7].y .. tostring(q.path[1])"),
            "12nil");
}

TEST_F(PathBindingTest, PathFindManagerMatchesTheNativeCalls) {
  // 8 x 8 cells at 8 world units each, a wall in column 4 down to row 6.
  std::string grid(64, '\0');
  // Cells are stored row by row, so cell (x, y) is byte x + y * 8. Only (4, 7) stays open in the
  // wall, and any way from left to right has to pass there.
  for (int y = 0; y <= 6; ++y) grid[4 + y * 8] = 1;
  // The native manager and the script's manager are given this same buffer, so both search
  // identical cells.
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(grid.begin(), grid.end());
  PathFindManager ref;
  ref.SetGrid(bytes, 64, 64, 0);
  const std::string direct = Join(ref.FindPath(8, 8, 24, 24));
  const std::string cells = Join(ref.GetPath(1, 1, 6, 1));
  const std::string simple = Join(ref.SimplifyPath({0, 0, 1, 1, 2, 2, 3, 3}));
  const auto near = ref.NearValidPoint(4, 3);
  const std::string nearText = std::to_string(near->X) + "," + std::to_string(near->Y);
  // From here on the grid search gives up early. Points 1 and 2 stand on either side of the gap at
  // (4, 7), and the lines join them in both directions, so the way from cell (1, 1) to (6, 1) is
  // found through them. The results above must be taken before the limit drops.
  ref.SetSearchLimit(3);
  ref.AddPathPoint(1, 3, 7);
  ref.AddPathPoint(2, 5, 7);
  ref.AddPathLine(1, 2, false);
  ref.AddPathLine(2, 1, false);
  const std::string viaWaypoints = Join(ref.FindPath(8, 8, 48, 8));

  lua_State* L = state->L();
  lua::PushArray(L, lua::ByteArray(bytes));
  lua_setglobal(L, "grid");
  state->DoString("m = PathFindManager.New() m:SetGrid(grid, 64, 64, 0)");
  // The order matters, as the cases repeat the native calls on one manager: plain searches first,
  // then the low limit with waypoints, then the same search without them, which yields nil.
  // NoHinder is false from (0, 3) to (7, 3) because that row crosses the wall. The refused
  // SetPathPointSize(0) must leave the 8 written just before it.
  const Case cases[] = {
      {"return tostring(m)", "PathFindManager"},
      {"return J(m:FindPath(8, 8, 24, 24))", direct},
      {"return J(m:GetPath(1, 1, 6, 1))", cells},
      {"return J(m:ReverseArr({0, 0, 3, 3, 5, 4}))", "5,4,3,3,0,0"},
      {"return J(m:SimplifyPath({0, 0, 1, 1, 2, 2, 3, 3}))", simple},
      {"local p = m:NearValidPoint(4, 3) return p.X .. ',' .. p.Y", nearText},
      {"return tostring(m:NoHinder(0, 0, 3, 3)) .. tostring(m:NoHinder(0, 3, 7, 3))", "truefalse"},
      {"m:SetSearchLimit(3) m:AddPathPoint(1, 3, 7) m:AddPathPoint(2, 5, 7) m:AddPathLine(1, 2, false)"
       " m:AddPathLine(2, 1, false) return J(m:FindPath(8, 8, 48, 8))",
       viaWaypoints},
      {"m:ClearPointAndLine() return J(m:FindPath(8, 8, 48, 8))", "nil"},
      {"m:SetCorrectMaxSize(4) return m:SetCorrectSize(0)", "~PathFindManager.SetCorrectSize: 0"},
      {"m:SetPathPointSize(4) return PathFindManager.PathPointSize", "4"},
      {"PathFindManager.PathPointSize = 8 return m:SetPathPointSize(0)", "~PathFindManager.SetPathPointSize: 0"},
      {"return PathFindManager.PathPointSize", "8"},
      {"return m:Offset(nil, 1)", "~PathFindManager.Offset: arr is nil"},
      {"return m:Offset({1, 2}, 1)", "nil"},  // a table becomes a new array: nothing to see
      {"return m:SetSearchLimit()", "error: no overload for method takes '1' arguments"},
      {"return m.SetSearchLimit(5)", "error: no overload for method takes '1' arguments"},
      {"return m:FindPath(1, 2, 3)", "error: no overload for method takes '4' arguments"},
      {"return m:NoHinder(0, 0, 3, '3')", "true"},
      {"return m:SetGrid(grid, 64, 64, true)", "~number expected, got boolean"},
      {"return PathFindManager.New(1)", "error: invalid arguments to ctor method: PathFindManager.New"},
  };
  for (const auto& c : cases) Check(c);
  // Two failed searches would also agree with each other, so the comparison above only means
  // something if a way was really found.
  EXPECT_NE(viaWaypoints, "nil");

  // Only the x values, at the even positions of the flat x, y list, are moved by 10. The array is
  // native, so the change made in place is visible to the script.
  SetGlobalArray<std::int32_t>("arr", {0, 0, 3, 3});
  EXPECT_EQ(Run("m:Offset(arr, 10) return J(arr)"), "10,0,13,3");
}

}  // namespace
}  // namespace kvl
