/*
 * Binds the waypoint graph to scripts under the name QzPath. Members that need no reshaping are
 * registered directly; the free functions here adapt the others, handing script arrays to the two
 * inserts as lists edited in place, turning a found route into an integer array, and copying the
 * points to and from a table keyed by id.
 */
#include "scene/QzPathWrap.h"

#include <map>

#include "platform/lua_engine/Bind.h"
#include "scene/PathScriptForms.h"
#include "scene/QzPath.h"

namespace kvl {

namespace {

using PointPtr = std::shared_ptr<PathPoint>;
using Points = lua::NativeArray<PointPtr>;
using Ints = lua::NativeArray<std::int32_t>;
using PointTable = std::map<std::int32_t, PointPtr>;

void Insert(QzPath& self, Points nearPointList, Ints PathDis, std::int32_t index, PointPtr pathPoint,
            std::int32_t dis) {
  self.Insert(InPlaceArray(nearPointList, "QzPath.Insert: nearPointList"), InPlaceArray(PathDis, "QzPath.Insert: PathDis"),
              index, pathPoint, dis);
}

void OpenInsert(QzPath& self, Points openWay, PointPtr value) {
  self.OpenInsert(InPlaceArray(openWay, "QzPath.OpenInsert: openWay"), value);
}

Ints FindPathPointWay(QzPath& self, PointPtr start, PointPtr end) {
  return ScriptPath(self.FindPathPointWay(start, end));
}

PointTable PathOf(const QzPath& self) {
  // The ordered map hands the points over by ascending id, not in the graph's own order: ids added
  // as 7, 3 come out as 3, 7. The points are shared with the graph, but adding or dropping an
  // entry of this copy leaves the graph alone.
  PointTable table;
  for (const auto& [id, point] : self.path) table.emplace(id, point);
  return table;
}

// The whole table is read before the graph changes, so a bad entry changes nothing.
void SetPathOf(QzPath& self, PointTable table) {
  // Only the points are replaced; mWidth, mHeight and the retired points stay. Ids go in
  // ascending, which becomes the new enumeration order.
  self.path.Clear();
  for (auto& [id, point] : table) self.path.Set(id, std::move(point));
}

}  // namespace

void QzPathWrap::Register(lua::LuaState& state) {
  using namespace lua;
  Registrar r(state);
  r.BeginClass<QzPath>("QzPath");
  r.RegFunction("SetSize", Function<QzPath, &QzPath::SetSize>);
  r.RegFunction("ClearPointAndLine", Function<QzPath, &QzPath::ClearPointAndLine>);
  r.RegFunction("AddPoint", Function<QzPath, &QzPath::AddPoint>);
  r.RegFunction("AddLine", Function<QzPath, &QzPath::AddLine>);
  r.RegFunction("NearPathPoint", Function<QzPath, &QzPath::NearPathPoint>);
  r.RegFunction("GetInsertIndex", Function<QzPath, &QzPath::GetInsertIndex>);
  r.RegFunction("Insert", SelfFunction<QzPath, &Insert>);
  r.RegFunction("OpenInsert", SelfFunction<QzPath, &OpenInsert>);
  r.RegFunction("FindPathPointWay", SelfFunction<QzPath, &FindPathPointWay>);
  r.RegFunction("New", Constructors<QzPath, New<>>);
  r.RegVar("path", Getter<QzPath, &PathOf>, Setter<QzPath, &SetPathOf>);
  // Written straight to the field, without passing through SetSize.
  r.RegVar("mWidth", Getter<QzPath, &QzPath::mWidth>, Setter<QzPath, &QzPath::mWidth>);
  r.RegVar("mHeight", Getter<QzPath, &QzPath::mHeight>, Setter<QzPath, &QzPath::mHeight>);
  r.EndClass();
}

}  // namespace kvl
