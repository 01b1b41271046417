#include "core/AsyncArgsWrap.h"

#include <optional>
#include <string>

#include "core/AsyncArgs.h"
#include "platform/lua_engine/Bind.h"

namespace kvl {

namespace {

std::string ErrorOf(const AsyncArgs& self) { return self.error.load(); }

// nil clears it: a record without a failure has the empty text.
void SetErrorOf(AsyncArgs& self, const std::optional<std::string>& text) { self.error.store(text.value_or("")); }

}  // namespace

// The numeric fields are atomics the worker publishes; scripts read and write them
// whole.  `arg` keeps a script value (anything else a native caller stored reads as
// nil); the callbacks take nil, a Lua function or a callback object of their type.
void AsyncArgsWrap::Register(lua::LuaState& state) {
  using namespace lua;
  using A = AsyncArgs;
  Registrar r(state);
  r.BeginClass<A>("AsyncArgs");
  r.RegFunction("New", Constructors<A, New<>>);
  r.RegVar("cur", Getter<A, &A::cur>, Setter<A, &A::cur>);
  r.RegVar("total", Getter<A, &A::total>, Setter<A, &A::total>);
  r.RegVar("progress", Getter<A, &A::progress>, Setter<A, &A::progress>);
  r.RegVar("isDone", Getter<A, &A::isDone>, Setter<A, &A::isDone>);
  r.RegVar("arg", Getter<A, &A::arg>, Setter<A, &A::arg>);
  r.RegVar("complete", Getter<A, &A::complete>, Setter<A, &A::complete>);
  r.RegVar("loadAction", Getter<A, &A::loadAction>, Setter<A, &A::loadAction>);
  r.RegVar("error", Getter<A, &ErrorOf>, Setter<A, &SetErrorOf>);
  r.EndClass();
}

}  // namespace kvl
