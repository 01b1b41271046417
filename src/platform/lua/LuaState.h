#pragma once
// One Lua state (LuaJIT, Lua 5.1 API), used on the thread that made it.
//
// Every entry into Lua from here is protected: a failure restores the stack to
// its level before the call and throws LuaException whose text is the message
// handler's result (the state's handler when set, else message + "\n" +
// traceback).  After Close every reference of the state is dead and nothing
// enters it again; a Close requested by a script while the host is calling into
// the state takes effect when that outermost call returns.
#include <lua.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lua/LuaFunction.h"
#include "platform/lua/Value.h"

namespace kvl::lua {

class LuaFileLoader;
namespace detail {
struct StateCore;
}

class LuaState {
 public:
  // Chunk name of chunks given as text.
  static constexpr std::string_view kDoStringChunkName = "LuaState.DoString";

  LuaState();  // a bare state: no libraries yet (see OpenLibs)
  ~LuaState();
  LuaState(const LuaState&) = delete;
  LuaState& operator=(const LuaState&) = delete;

  lua_State* L() const;  // null once closed
  // The LuaState of L or of one of its coroutines; null for a foreign state.
  static LuaState* From(lua_State* L);

  // Opens the standard libraries and puts the chunk searcher into
  // package.loaders (after the preload searcher).  package.path and
  // package.cpath are emptied: chunks come through the loader only.
  void OpenLibs();

  void DoString(std::string_view chunk, std::string_view chunkName = kDoStringChunkName);
  void Require(std::string_view module);
  // A global function; "a.b.c" walks fields.  A miss gives an empty handle and,
  // with logMiss, a warning in the log (platform/base/Log.h).
  LuaFunction GetFunction(std::string_view name, bool logMiss = true);

  int GetTop() const;
  void SetTop(int top);
  std::string ToString(int idx);  // tostring() of the value, __tostring included

  // Raw global access (no metamethods).  GetGlobal/ToValue read nil, booleans,
  // numbers, strings and functions; other types read as nil.
  Value GetGlobal(std::string_view name);
  void SetGlobal(std::string_view name, const Value& value);
  Value ToValue(int idx);

  void Close();
  bool IsClosed() const;

  // The message handler of every protected call of this state.
  void SetErrorHandler(const LuaFunction& handler);  // a non-alive handler clears it
  void ClearErrorHandler();
  int errorFuncRef() const;  // > 0 while set

  // The loader this state's chunk searcher reads through; null: the current one.
  void SetLoader(LuaFileLoader* loader) { loader_ = loader; }
  LuaFileLoader* loader() const { return loader_; }

  // The per-frame collection step: frees references dropped on other threads,
  // disposes what was handed to DisposeLater, then runs the collect hooks.
  void Collect();
  void DisposeLater(LuaFunction f);
  using CollectHook = std::function<void(LuaState&)>;
  int AddCollectHook(CollectHook hook);  // returns an id for RemoveCollectHook
  void RemoveCollectHook(int id);

  const std::shared_ptr<detail::StateCore>& core() const { return core_; }

 private:
  struct Hook {
    int id;
    CollectHook fn;
  };

  std::shared_ptr<detail::StateCore> core_;
  LuaFileLoader* loader_ = nullptr;
  std::vector<LuaFunction> disposeLater_;
  std::vector<Hook> hooks_;
  int nextHookId_ = 1;
};

}  // namespace kvl::lua
