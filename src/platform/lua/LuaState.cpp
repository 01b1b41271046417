/*
 * Owns a Lua state and runs chunks, lookups and per-frame cleanup on it. The lua_State sits in a
 * core shared with function handles, which may outlive the LuaState object. Script runs push a
 * message handler, count themselves in the core's depth, and on failure reset the stack and throw.
 * Close marks the core closed at once, but lua_close waits until depth is back to 0. References
 * dropped on other threads queue up in the core until Collect frees them on the owner thread.
 */
#include "platform/lua/LuaState.h"

#include <algorithm>
#include <cassert>

#include "platform/base/Log.h"
#include "platform/lua/LuaException.h"
#include "platform/lua/LuaFileLoader.h"
#include "platform/lua/LuaStateCore.h"
#include "platform/lua/StackCheck.h"

namespace kvl::lua {

namespace {

// Registry key whose light-userdata value is the state's LuaState*.
char stateKey;

}  // namespace

// ---------------------------------------------------------------- core

namespace detail {

void StateCore::Release(int ref) {
  if (OnOwnerThread()) {
    if (Usable()) luaL_unref(L, LUA_REGISTRYINDEX, ref);
    return;
  }
  // luaL_unref would touch L, which belongs to the owner thread, so the ref is queued. Close sets
  // the flag and empties the queue under this same mutex, so nothing can be queued after that.
  std::lock_guard<std::mutex> lock(pendingMutex);
  if (!closed.load(std::memory_order_relaxed)) pendingUnrefs.push_back(ref);
}

void StateCore::DrainPending() {
  std::vector<int> refs;
  {
    std::lock_guard<std::mutex> lock(pendingMutex);
    refs.swap(pendingUnrefs);
  }
  if (!Usable()) return;
  for (int ref : refs) luaL_unref(L, LUA_REGISTRYINDEX, ref);
}

void StateCore::LeaveCall() {
  assert(depth > 0);
  // Only the outermost call closes L. If a script at depth 2 closes its state, Close just sets the
  // flag, the inner return brings depth to 1, and the outer one reaches 0 and runs lua_close.
  if (--depth == 0 && closed.load(std::memory_order_acquire) && L) {
    lua_close(L);
    L = nullptr;
  }
}

void StateCore::Close() {
  {
    std::lock_guard<std::mutex> lock(pendingMutex);
    closed.store(true, std::memory_order_release);
    pendingUnrefs.clear();
  }
  errorRef = LUA_NOREF;
  if (depth == 0 && L) {
    lua_close(L);
    L = nullptr;
  }
}

void PushMessageHandler(StateCore& core) {
  if (core.errorRef > 0) {
    lua_rawgeti(core.L, LUA_REGISTRYINDEX, core.errorRef);
  } else {
    lua_pushcfunction(core.L, DefaultMessageHandler);
  }
}

int DefaultMessageHandler(lua_State* L) {
  const char* msg = lua_tostring(L, 1);
  if (!msg) {
    if (luaL_callmeta(L, 1, "__tostring") && lua_isstring(L, -1)) {
      msg = lua_tostring(L, -1);
    } else {
      msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    }
  }
  const ReturnCheck check(L, +1);
  // The handler runs before the stack unwinds, so the failing calls are still there to list; level
  // 1 leaves out this handler itself.
  luaL_traceback(L, L, msg, 1);
  return check.Return(1);
}

namespace {

// tostring() of argument 1, run under lua_pcall by ValueText.
int ToStringImpl(lua_State* L) {
  if (luaL_callmeta(L, 1, "__tostring")) {
    if (!lua_isstring(L, -1)) return luaL_error(L, "'__tostring' must return a string");
    return 1;
  }
  switch (lua_type(L, 1)) {
    case LUA_TNUMBER:
    case LUA_TSTRING:
      lua_pushvalue(L, 1);
      lua_tostring(L, -1);
      break;
    case LUA_TNIL:
      lua_pushliteral(L, "nil");
      break;
    case LUA_TBOOLEAN:
      lua_pushstring(L, lua_toboolean(L, 1) ? "true" : "false");
      break;
    default:
      lua_pushfstring(L, "%s: %p", luaL_typename(L, 1), lua_topointer(L, 1));
      break;
  }
  return 1;
}

}  // namespace

std::string ValueText(lua_State* L, int idx) {
  if (!lua_checkstack(L, 3)) return "(stack overflow)";
  // Makes a relative index absolute before the pushes below shift it: with 4 values on the stack,
  // -1 becomes 4 + (-1) + 1 = 4. Pseudo-indices such as the registry pass unchanged.
  idx = idx < 0 && idx > LUA_REGISTRYINDEX ? lua_gettop(L) + idx + 1 : idx;
  StackCheck check(L);
  const int top = lua_gettop(L);
  lua_pushcfunction(L, ToStringImpl);
  lua_pushvalue(L, idx);
  std::string text;
  if (lua_pcall(L, 1, 1, 0) == 0) {
    size_t len = 0;
    const char* s = lua_tolstring(L, -1, &len);
    text.assign(s, len);
  } else {
    // A failing __tostring yields only the type, such as "(table value)", so reporting one error
    // does not raise another.
    text = std::string("(") + luaL_typename(L, idx) + " value)";
  }
  lua_settop(L, top);
  return text;
}

void ThrowCallError(lua_State* L, int status, int oldTop) {
  std::string text = status == LUA_ERRMEM ? std::string("not enough memory") : ValueText(L, -1);
  lua_settop(L, oldTop);
  throw LuaException(text);
}

void CheckEnterable(const StateCore& core) {
  if (!core.Usable()) throw LuaException("the Lua state is closed");
  if (!core.OnOwnerThread()) throw LuaException("the Lua state was entered off its thread");
}

}  // namespace detail

// ---------------------------------------------------------------- state

namespace {

// Runs the function below `nargs` arguments on top of L under the state's
// message handler; on failure restores the stack and throws.
void ProtectedRun(const std::shared_ptr<detail::StateCore>& core, int oldTop, int nargs) {
  lua_State* L = core->L;
  detail::CallGuard guard(core);
  const int status = lua_pcall(L, nargs, 0, oldTop + 1);
  if (status != 0) detail::ThrowCallError(L, status, oldTop);
  lua_settop(L, oldTop);
}

// Walks "a.b.c" from the globals; runs protected since fields may have __index.
int LookupPathImpl(lua_State* L) {
  size_t len = 0;
  const char* name = lua_tolstring(L, 1, &len);
  const std::string_view path(name, len);
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  size_t start = 0;
  while (true) {
    const size_t dot = path.find('.', start);
    // For "a.b.c" the dots are at 1 and 3, giving "a", "b" and, once find returns npos, the rest,
    // "c".
    const std::string_view part = path.substr(start, dot == std::string_view::npos ? dot : dot - start);
    const int t = lua_type(L, -1);
    if (t != LUA_TTABLE && t != LUA_TUSERDATA) {
      lua_pushnil(L);
      return 1;
    }
    lua_pushlstring(L, part.data(), part.size());
    lua_gettable(L, -2);
    lua_remove(L, -2);
    if (dot == std::string_view::npos) return 1;
    start = dot + 1;
  }
}

// The function at `name`, or an empty handle.  Lookups may run __index code.
LuaFunction Lookup(std::shared_ptr<detail::StateCore> core, std::string_view name) {
  // Declared first so that it ends last: it may close L, and the stack work of this function must
  // be over by then.
  detail::CallGuard guard(core);
  lua_State* L = core->L;
  StackCheck check(L);
  const int oldTop = lua_gettop(L);
  lua_pushcfunction(L, LookupPathImpl);
  lua_pushlstring(L, name.data(), name.size());
  LuaFunction f;
  if (lua_pcall(L, 1, 1, 0) == 0) f = LuaFunction::FromStack(L, -1);
  lua_settop(L, oldTop);
  return f;
}

}  // namespace

LuaState::LuaState() : core_(std::make_shared<detail::StateCore>()) {
  lua_State* L = luaL_newstate();
  if (!L) throw LuaException("cannot create a Lua state: not enough memory");
  core_->L = L;
  core_->owner = this;
  core_->thread = std::this_thread::get_id();
  // The variable's address is the key, and coroutines share the registry, so From works on them
  // too.
  lua_pushlightuserdata(L, &stateKey);
  lua_pushlightuserdata(L, this);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

LuaState::~LuaState() {
  Close();
  // Handles may outlive this object through the core; from here on their state() gives null.
  core_->owner = nullptr;
}

lua_State* LuaState::L() const { return core_->Usable() ? core_->L : nullptr; }

LuaState* LuaState::From(lua_State* L) {
  if (!L) return nullptr;
  lua_pushlightuserdata(L, &stateKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto* state = static_cast<LuaState*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return state;
}

void LuaState::OpenLibs() {
  detail::CheckEnterable(*core_);
  StackCheck check(core_->L);
  luaL_openlibs(core_->L);
  InstallChunkSearcher(core_->L);
}

void LuaState::DoString(std::string_view chunk, std::string_view chunkName) {
  std::shared_ptr<detail::StateCore> core = core_;  // `this` may die inside the chunk
  detail::CheckEnterable(*core);
  lua_State* L = core->L;
  StackCheck check(*core);
  const int oldTop = lua_gettop(L);
  detail::PushMessageHandler(*core);
  const std::string name(chunkName);
  // A chunk that does not compile never reaches the message handler, so that error carries no
  // traceback.
  const int status = luaL_loadbuffer(L, chunk.data(), chunk.size(), name.c_str());
  if (status != 0) detail::ThrowCallError(L, status, oldTop);
  ProtectedRun(core, oldTop, 0);
}

void LuaState::Require(std::string_view module) {
  std::shared_ptr<detail::StateCore> core = core_;
  detail::CheckEnterable(*core);
  lua_State* L = core->L;
  StackCheck check(*core);
  const int oldTop = lua_gettop(L);
  detail::PushMessageHandler(*core);
  lua_getfield(L, LUA_GLOBALSINDEX, "require");
  if (!lua_isfunction(L, -1)) {
    lua_settop(L, oldTop);
    throw LuaException("require is not available: the package library is not open");
  }
  lua_pushlstring(L, module.data(), module.size());
  ProtectedRun(core, oldTop, 1);
}

LuaFunction LuaState::GetFunction(std::string_view name, bool logMiss) {
  if (!core_->Usable()) return {};
  detail::CheckEnterable(*core_);
  LuaFunction f = Lookup(core_, name);
  if (!f.IsAlive() && logMiss) {
    base::WriteLog(base::LogLevel::Warning, "Lua function " + std::string(name) + " does not exist");
  }
  return f;
}

int LuaState::GetTop() const { return core_->Usable() ? lua_gettop(core_->L) : 0; }

void LuaState::SetTop(int top) {
  if (core_->Usable()) lua_settop(core_->L, top);
}

std::string LuaState::ToString(int idx) {
  if (!core_->Usable()) return {};
  // __tostring may close the state, so the close is held off until the text has been built.
  detail::CallGuard guard(core_);
  return detail::ValueText(core_->L, idx);
}

Value LuaState::GetGlobal(std::string_view name) {
  if (!core_->Usable()) return {};
  lua_State* L = core_->L;
  StackCheck check(L);
  lua_pushlstring(L, name.data(), name.size());
  lua_rawget(L, LUA_GLOBALSINDEX);
  Value v = ToValue(-1);
  lua_pop(L, 1);
  return v;
}

void LuaState::SetGlobal(std::string_view name, const Value& value) {
  detail::CheckEnterable(*core_);
  lua_State* L = core_->L;
  StackCheck check(L);
  lua_pushlstring(L, name.data(), name.size());
  Push(L, value);
  lua_rawset(L, LUA_GLOBALSINDEX);
}

Value LuaState::ToValue(int idx) {
  if (!core_->Usable()) return {};
  StackCheck check(core_->L);
  return ReadPlain(core_->L, idx);
}

void LuaState::Close() {
  if (core_->closed.load()) return;
  lua_State* L = core_->L;
  // The entry has to go while L is still open, since core_->Close may run lua_close. The lists are
  // cleared after it, when releasing a handle no longer calls luaL_unref.
  lua_pushlightuserdata(L, &stateKey);
  lua_pushnil(L);
  lua_rawset(L, LUA_REGISTRYINDEX);  // a script still running sees no LuaState
  core_->Close();
  disposeLater_.clear();
  hooks_.clear();
}

bool LuaState::IsClosed() const { return core_->closed.load(); }

void LuaState::SetErrorHandler(const LuaFunction& handler) {
  ClearErrorHandler();
  if (!handler.IsAlive() || handler.state() != this) return;
  lua_State* L = core_->L;
  handler.PushTo(L);
  // The state takes its own reference, so disposing the caller's handle does not remove the
  // handler.
  core_->errorRef = luaL_ref(L, LUA_REGISTRYINDEX);
}

void LuaState::ClearErrorHandler() {
  if (core_->errorRef > 0 && core_->Usable()) luaL_unref(core_->L, LUA_REGISTRYINDEX, core_->errorRef);
  core_->errorRef = LUA_NOREF;
}

int LuaState::errorFuncRef() const { return core_->errorRef; }

void LuaState::Collect() {
  if (!core_->Usable()) return;
  StackCheck check(*core_);  // a hook may close the state: then nothing is checked
  core_->DrainPending();
  std::vector<LuaFunction> dispose;
  dispose.swap(disposeLater_);
  for (LuaFunction& f : dispose) f.Dispose();
  // A hook may add or remove hooks; run over a snapshot of the ids.
  std::vector<int> ids;
  for (const Hook& h : hooks_) ids.push_back(h.id);
  for (int id : ids) {
    // Each id is looked up again: if hook 1 removes 2 and adds 4 while the ids are 1, 2, 3, then 2
    // is skipped, 3 runs and 4 waits for the next Collect.
    auto it = std::find_if(hooks_.begin(), hooks_.end(), [id](const Hook& h) { return h.id == id; });
    if (it == hooks_.end()) continue;
    // Runs a copy, as the hook may remove itself or close the state, which destroys the stored
    // function.
    CollectHook fn = it->fn;
    fn(*this);
    if (!core_->Usable()) return;
  }
}

void LuaState::DisposeLater(LuaFunction f) {
  // The next Collect disposes the shared reference, so copies of the handle held elsewhere go dead
  // with it.
  if (f.IsAlive()) disposeLater_.push_back(std::move(f));
}

int LuaState::AddCollectHook(CollectHook hook) {
  const int id = nextHookId_++;
  hooks_.push_back({id, std::move(hook)});
  return id;
}

void LuaState::RemoveCollectHook(int id) {
  std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

}  // namespace kvl::lua
