/*
 * Makes the grid search available to scripts as the class Astar. Register opens the class, adds
 * its functions, constructor and variables, and closes it; two local adapters convert the grid
 * argument and the path result, while the other functions bind straight to the members.
 */
#include "scene/AstarWrap.h"

#include "platform/lua_engine/Bind.h"
#include "scene/Astar.h"
#include "scene/PathScriptForms.h"

namespace kvl {

namespace {

void SetGrid(Astar& self, lua::ByteArray grid, std::int32_t gridWidth, std::int32_t gridHeight, bool loop) {
  self.SetGrid(grid.shared(), gridWidth, gridHeight, loop);
}

// A successful search also writes the column and row it reached into the Point passed as end.
lua::NativeArray<std::int32_t> FindPath(Astar& self, std::shared_ptr<Point> start, std::shared_ptr<Point> end) {
  return ScriptPath(self.FindPath(start, end));
}

}  // namespace

void AstarWrap::Register(lua::LuaState& state) {
  using namespace lua;
  Registrar r(state);
  r.BeginClass<Astar>("Astar");
  r.RegFunction("SetGrid", SelfFunction<Astar, &SetGrid>);
  r.RegFunction("OpenInsert", Function<Astar, &Astar::OpenInsert>);
  r.RegFunction("OpenPop", Function<Astar, &Astar::OpenPop>);
  r.RegFunction("FindPath", SelfFunction<Astar, &FindPath>);
  r.RegFunction("CouldWalk", Function<Astar, &Astar::CouldWalk>);
  r.RegFunction("ValidIndex", Function<Astar, &Astar::ValidIndex>);
  r.RegFunction("New", Constructors<Astar, New<>>);
  // mGrid is the script's byte array itself, so scripts and the search share the cells.
  r.RegVar("mGrid", Getter<Astar, &Astar::mGrid>, Setter<Astar, &Astar::mGrid>);
  // Writing a size leaves the search records alone; the next FindPath notices the difference and
  // lays them out again.
  r.RegVar("mGridWidth", Getter<Astar, &Astar::mGridWidth>, Setter<Astar, &Astar::mGridWidth>);
  r.RegVar("mGridHeight", Getter<Astar, &Astar::mGridHeight>, Setter<Astar, &Astar::mGridHeight>);
  r.RegVar("mSearchLimit", Getter<Astar, &Astar::mSearchLimit>, Setter<Astar, &Astar::mSearchLimit>);
  r.EndClass();
}

}  // namespace kvl
