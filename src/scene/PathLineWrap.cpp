#include "scene/PathLineWrap.h"

#include "platform/lua_engine/Bind.h"
#include "scene/PathLine.h"

namespace kvl {

void PathLineWrap::Register(lua::LuaState& state) {
  using namespace lua;
  using P = std::shared_ptr<PathPoint>;
  Registrar r(state);
  r.BeginClass<PathLine>("PathLine");
  r.RegFunction("New", Constructors<PathLine, New<bool, P, P>>);
  r.RegVar("reverse", Getter<PathLine, &PathLine::reverse>, Setter<PathLine, &PathLine::reverse>);
  // The line does not own its points: a point the graph dropped reads nil.
  r.RegVar("startPoint", Getter<PathLine, &PathLine::startPoint>, Setter<PathLine, &PathLine::startPoint>);
  r.RegVar("endPoint", Getter<PathLine, &PathLine::endPoint>, Setter<PathLine, &PathLine::endPoint>);
  r.EndClass();
}

}  // namespace kvl
