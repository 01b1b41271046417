#pragma once
// Script functions standing in for native callbacks.
//
// Until the callback bridge registers these callback types, every bound member of
// this folder that takes a callback reads a plain script function and turns it
// into the native callback here, and nowhere else:
//   ZipUtil.PackFile, ZipUtil.PackDirectory (progress, complete), ZipUtil.UnpackFile
//   (progress, complete), ZipUtil.GetFileList (complete); GameUtil.SpriteAtlasBack,
//   GameUtil.CaptureScreen, GameUtil.Test; the AsyncArgs variables complete and
//   loadAction.
// Swapping to the bridge means binding those members with their callback types
// directly and dropping this header.
//
// A script function is called with the callback's arguments in declaration
// order; a failure inside it is raised to the native code that invoked the
// callback.  On the thread of the function's state the call is made at once;
// from any other thread it takes the script call route, which the host sets to
// LuaManager::CallFunction so that those calls queue for the main thread (until
// then such a call is refused with an error).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/lua/LuaFunction.h"
#include "platform/lua/Value.h"
#include "platform/lua/bind/ScriptObject.h"

namespace kvl {

using ScriptCallArgs = std::vector<lua::Value>;
using ScriptCallRoute = void (*)(const lua::LuaFunction& func, const ScriptCallArgs& args);

// The route of calls made off the function's thread; null restores the default
// (a direct call, which the state refuses).  Any thread.
void SetScriptCallRoute(ScriptCallRoute route);
// Calls `func` with `args` at once when running on `home`, the thread of its state,
// else through the route; a non-alive `func` does nothing.
void CallScript(const lua::LuaFunction& func, const ScriptCallArgs& args, std::thread::id home);

// The script forms of callback arguments.
inline lua::Value ToScriptValue(std::int64_t v) { return lua::Value(v); }
inline lua::Value ToScriptValue(const std::string& s) { return lua::Value(s); }
inline lua::Value ToScriptValue(const std::optional<std::string>& s) { return s ? lua::Value(*s) : lua::Value(); }
template <class T>
lua::Value ToScriptValue(const std::shared_ptr<T>& p) {
  return lua::Value(lua::ObjectValueOf(p));
}

// A native callback that calls one script function.  Made on the thread of the
// function's state (scripts hand functions over only there).
template <class... A>
class ScriptAction {
 public:
  explicit ScriptAction(lua::LuaFunction func) : func_(std::move(func)), home_(std::this_thread::get_id()) {}
  void operator()(A... args) const { CallScript(func_, ScriptCallArgs{ToScriptValue(args)...}, home_); }
  const lua::LuaFunction& function() const { return func_; }

 private:
  lua::LuaFunction func_;
  std::thread::id home_;
};

namespace detail {
template <class D>
struct ScriptActionOf;
template <class... A>
struct ScriptActionOf<std::function<void(A...)>> {
  using Type = ScriptAction<A...>;
};
}  // namespace detail

// The callback D (a std::function returning nothing) calling `func`; empty for an
// empty or released `func`.
template <class D>
D FromScript(const lua::LuaFunction& func) {
  if (!func.IsAlive()) return D{};
  return D(typename detail::ScriptActionOf<D>::Type(func));
}

// The script function inside a callback made by FromScript; empty for any other.
template <class D>
lua::LuaFunction ScriptOf(const D& callback) {
  if (const auto* action = callback.template target<typename detail::ScriptActionOf<D>::Type>())
    return action->function();
  return {};
}

}  // namespace kvl
