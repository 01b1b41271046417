#include "core/AsyncArgsWrap.h"

#include <any>

#include "core/AsyncArgs.h"
#include "platform/lua_engine/Bind.h"

namespace kvl {

namespace {

AsyncArgs& Self(lua_State* L) { return *lua::detail::ReadVarSelf<AsyncArgs>(L, 2); }

// The numeric fields are atomics the worker publishes; scripts read and write them whole.
template <auto M>
int GetAtomic(lua_State* L) {
  AsyncArgs& self = Self(L);
  using V = typename std::remove_cvref_t<decltype(self.*M)>::value_type;
  lua::Arg<V>::Push(L, (self.*M).load());
  return 1;
}

template <auto M>
int SetAtomic(lua_State* L) {
  AsyncArgs& self = Self(L);
  using V = typename std::remove_cvref_t<decltype(self.*M)>::value_type;
  (self.*M).store(lua::Arg<V>::Read(L, 3));
  return 0;
}

// `arg` keeps a script value; anything else a native caller stored reads as nil.
int GetArg(lua_State* L) {
  AsyncArgs& self = Self(L);
  if (const auto* v = std::any_cast<lua::Value>(&self.arg)) {
    lua::Arg<lua::Value>::Push(L, *v);
  } else {
    lua_pushnil(L);
  }
  return 1;
}

int SetArg(lua_State* L) {
  AsyncArgs& self = Self(L);
  lua::Value v = lua::Arg<lua::Value>::Read(L, 3);
  if (v.IsNil()) {
    self.arg.reset();
  } else {
    self.arg = std::move(v);
  }
  return 0;
}

// The callbacks take nil, a Lua function or a callback object of their type, and
// read back as callback objects.
template <auto M>
int GetCallback(lua_State* L) {
  AsyncArgs& self = Self(L);
  using D = std::remove_cvref_t<decltype(self.*M)>;
  lua::Arg<D>::Push(L, self.*M);
  return 1;
}

template <auto M>
int SetCallback(lua_State* L) {
  AsyncArgs& self = Self(L);
  using D = std::remove_cvref_t<decltype(self.*M)>;
  self.*M = lua::Arg<D>::Read(L, 3);
  return 0;
}

int GetError(lua_State* L) {
  lua::Arg<std::string>::Push(L, Self(L).error.load());
  return 1;
}

int SetError(lua_State* L) {
  AsyncArgs& self = Self(L);
  // nil clears it: a record without a failure has the empty text.
  self.error.store(lua::Arg<std::optional<std::string>>::Read(L, 3).value_or(""));
  return 0;
}

}  // namespace

void AsyncArgsWrap::Register(lua::LuaState& state) {
  using namespace lua;
  Registrar r(state);
  r.BeginClass<AsyncArgs>("AsyncArgs");
  r.RegFunction("New", Constructors<AsyncArgs, New<>>);
  r.RegFunction("__tostring", ObjectToString);
  r.RegVar("cur", Guarded<&GetAtomic<&AsyncArgs::cur>>, Guarded<&SetAtomic<&AsyncArgs::cur>>);
  r.RegVar("total", Guarded<&GetAtomic<&AsyncArgs::total>>, Guarded<&SetAtomic<&AsyncArgs::total>>);
  r.RegVar("progress", Guarded<&GetAtomic<&AsyncArgs::progress>>, Guarded<&SetAtomic<&AsyncArgs::progress>>);
  r.RegVar("isDone", Guarded<&GetAtomic<&AsyncArgs::isDone>>, Guarded<&SetAtomic<&AsyncArgs::isDone>>);
  r.RegVar("arg", Guarded<&GetArg>, Guarded<&SetArg>);
  r.RegVar("complete", Guarded<&GetCallback<&AsyncArgs::complete>>, Guarded<&SetCallback<&AsyncArgs::complete>>);
  r.RegVar("loadAction", Guarded<&GetCallback<&AsyncArgs::loadAction>>,
           Guarded<&SetCallback<&AsyncArgs::loadAction>>);
  r.RegVar("error", Guarded<&GetError>, Guarded<&SetError>);
  r.EndClass();
}

}  // namespace kvl
