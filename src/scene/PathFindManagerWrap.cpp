/*
 * Binds PathFindManager to Lua. Members whose arguments and results need no special form are
 * registered directly, while the four that take or return arrays in a form of their own go through
 * the small functions above Register.
 */
#include "scene/PathFindManagerWrap.h"

#include "platform/lua_engine/Bind.h"
#include "scene/PathFindManager.h"
#include "scene/PathScriptForms.h"

namespace kvl {

namespace {

using Cells = lua::NativeArray<std::int32_t>;

void SetGrid(PathFindManager& self, lua::ByteArray grid, std::int32_t gridWidth, std::int32_t gridHeight,
             std::int32_t loop) {
  self.SetGrid(grid.shared(), gridWidth, gridHeight, loop);
}

// A search without a result reaches the script as nil, so scripts test for that before they index
// the array.
Cells FindPath(PathFindManager& self, std::int32_t fromX, std::int32_t fromY, std::int32_t toX, std::int32_t toY) {
  return ScriptPath(self.FindPath(fromX, fromY, toX, toY));
}

// Nothing is returned because the result is the changed arr itself; a nil arr throws before the
// manager is called.
void Offset(PathFindManager& self, Cells arr, std::int32_t offset) {
  self.Offset(InPlaceArray(arr, "PathFindManager.Offset: arr"), offset);
}

// Takes cells as they are, where FindPath takes world units; both hand out cells.
Cells GetPath(PathFindManager& self, std::int32_t fromX, std::int32_t fromY, std::int32_t toX, std::int32_t toY) {
  return ScriptPath(self.GetPath(fromX, fromY, toX, toY));
}

}  // namespace

void PathFindManagerWrap::Register(lua::LuaState& state) {
  using namespace lua;
  using M = PathFindManager;
  Registrar r(state);
  r.BeginClass<M>("PathFindManager");
  r.RegFunction("SetSearchLimit", Function<M, &M::SetSearchLimit>);
  r.RegFunction("SetPathPointSize", Function<M, &M::SetPathPointSize>);
  r.RegFunction("SetCorrectMaxSize", Function<M, &M::SetCorrectMaxSize>);
  r.RegFunction("SetCorrectSize", Function<M, &M::SetCorrectSize>);
  r.RegFunction("ClearPointAndLine", Function<M, &M::ClearPointAndLine>);
  r.RegFunction("AddPathPoint", Function<M, &M::AddPathPoint>);
  r.RegFunction("AddPathLine", Function<M, &M::AddPathLine>);
  r.RegFunction("SetGrid", SelfFunction<M, &SetGrid>);
  r.RegFunction("FindPath", SelfFunction<M, &FindPath>);
  r.RegFunction("Offset", SelfFunction<M, &Offset>);
  // Returns a new array and leaves its argument alone, so unlike Offset it needs no in-place form.
  r.RegFunction("ReverseArr", Function<M, &M::ReverseArr>);
  r.RegFunction("GetPath", SelfFunction<M, &GetPath>);
  r.RegFunction("SimplifyPath", Function<M, &M::SimplifyPath>);
  r.RegFunction("NearValidPoint", Function<M, &M::NearValidPoint>);
  r.RegFunction("NoHinder", Function<M, &M::NoHinder>);
  r.RegFunction("New", Constructors<M, New<>>);
  // Belongs to no object: a script that writes it changes the cell size of existing managers too.
  r.RegVar("PathPointSize", StaticGetter<&M::PathPointSize>, StaticSetter<&M::PathPointSize>);
  r.EndClass();
}

}  // namespace kvl
