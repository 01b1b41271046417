#include "host/LoginManagerWrap.h"

#include <new>
#include <utility>

#include "host/LoginManager.h"
#include "platform/lua_engine/Bind.h"

namespace kvl {

namespace {

using Step = engine::ScriptComponent::RoutineStep;

// A routine as LoadNotice gives it; its script form is a stepping function.
struct ScriptRoutine {
  Step step;
};

constexpr const char* kRoutineMeta = "kvl.ScriptRoutine";

int CollectRoutine(lua_State* L) {
  static_cast<ScriptRoutine*>(lua_touserdata(L, 1))->~ScriptRoutine();
  return 0;
}

// One step per call: true while the routine wants another frame.  A routine that ended
// or failed is dropped, as the engine's runner drops it.
int StepRoutineImpl(lua_State* L) {
  auto* routine = static_cast<ScriptRoutine*>(lua_touserdata(L, lua_upvalueindex(1)));
  bool more = false;
  if (routine->step) {
    try {
      more = routine->step();
    } catch (...) {
      routine->step = nullptr;
      throw;
    }
    if (!more) routine->step = nullptr;
  }
  lua_pushboolean(L, more);
  return 1;
}

void PushRoutine(lua_State* L, Step step) {
  auto* routine = static_cast<ScriptRoutine*>(lua_newuserdata(L, sizeof(ScriptRoutine)));
  new (routine) ScriptRoutine{std::move(step)};
  if (luaL_newmetatable(L, kRoutineMeta)) {
    lua_pushcfunction(L, &CollectRoutine);
    lua_setfield(L, -2, "__gc");
  }
  lua_setmetatable(L, -2);
  lua_pushcclosure(L, &lua::Guarded<&StepRoutineImpl>, 1);
}

int LoadNoticeImpl(lua_State* L) {
  lua::detail::RequireCount(L, 1);
  LoginManager* self = lua::detail::ReadSelf<LoginManager>(L);
  PushRoutine(L, self->LoadNotice());
  return 1;
}

}  // namespace

void LoginManagerWrap::Register(lua::LuaState& state) {
  using namespace lua;
  using M = LoginManager;
  Registrar r(state);
  r.BeginClass<M, engine::ScriptComponent>("LoginManager");
  r.RegFunction("LoadNotice", Guarded<&LoadNoticeImpl>);
  r.RegFunction("DOFillAmount", Function<M, &M::DOFillAmount>);
  r.RegFunction("Destroy", Function<M, &M::Destroy>);
  r.RegFunction("UpdateError", Function<M, &M::UpdateError>);
  r.RegFunction("__eq", EngineObjectEquals);
  r.RegFunction("__tostring", ObjectToString);
  r.RegVar("mText", Getter<M, &M::mText>, Setter<M, &M::mText>);
  r.RegVar("mProgress", Getter<M, &M::mProgress>, Setter<M, &M::mProgress>);
  r.RegVar("mNoticeText", Getter<M, &M::mNoticeText>, Setter<M, &M::mNoticeText>);
  r.RegVar("UseAssetBundle", Getter<M, &M::UseAssetBundle>, Setter<M, &M::UseAssetBundle>);
  r.RegVar("mCanvasScaler", Getter<M, &M::mCanvasScaler>, Setter<M, &M::mCanvasScaler>);
  r.RegVar("channelWWW", Getter<M, &M::channelWWW>, Setter<M, &M::channelWWW>);
  r.RegVar("FirstRun", StaticGetter<&M::FirstRun>);
  r.EndClass();
}

}  // namespace kvl
