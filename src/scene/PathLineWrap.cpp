#include "scene/PathLineWrap.h"

#include "platform/lua_engine/Bind.h"
#include "scene/PathLine.h"

namespace kvl {

namespace {

using End = std::weak_ptr<PathPoint> PathLine::*;

// The line does not own its points: a point the graph dropped reads nil.
template <End E>
int GetEnd(lua_State* L) {
  PathLine* self = lua::detail::ReadVarSelf<PathLine>(L, 2);
  lua::Arg<std::shared_ptr<PathPoint>>::Push(L, (self->*E).lock());
  return 1;
}

template <End E>
int SetEnd(lua_State* L) {
  PathLine* self = lua::detail::ReadVarSelf<PathLine>(L, 2);
  self->*E = lua::Arg<std::shared_ptr<PathPoint>>::Read(L, 3);
  return 0;
}

}  // namespace

void PathLineWrap::Register(lua::LuaState& state) {
  using namespace lua;
  using P = std::shared_ptr<PathPoint>;
  Registrar r(state);
  r.BeginClass<PathLine>("PathLine");
  r.RegFunction("New", Constructors<PathLine, New<bool, P, P>>);
  r.RegFunction("__tostring", ObjectToString);
  r.RegVar("reverse", Getter<PathLine, &PathLine::reverse>, Setter<PathLine, &PathLine::reverse>);
  r.RegVar("startPoint", Guarded<&GetEnd<&PathLine::startPoint>>, Guarded<&SetEnd<&PathLine::startPoint>>);
  r.RegVar("endPoint", Guarded<&GetEnd<&PathLine::endPoint>>, Guarded<&SetEnd<&PathLine::endPoint>>);
  r.EndClass();
}

}  // namespace kvl
