/*
 * Holds Lua functions through registry references and calls them from C++ under lua_pcall. A
 * handle made by FromStack shares its reference cell with its copies, so a release through one is
 * seen by the others. The stepwise call keeps a frame per Begin on the handle: arguments pile up
 * on the Lua stack, PCall swaps them for results, and EndPCall resets the stack to where it began.
 * Invoke does the same in one go with locals. Both count themselves in the shared core, which
 * holds off a requested close until they are done.
 */
#include "platform/lua/LuaFunction.h"

#include <cassert>

#include "platform/lua/LuaException.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/LuaStateCore.h"
#include "platform/lua/StackCheck.h"
#include "platform/lua/Value.h"

namespace kvl::lua {

LuaFunction& LuaFunction::operator=(const LuaFunction& other) {
  cell_ = other.cell_;  // open calls stay with this handle's frames
  return *this;
}

LuaFunction& LuaFunction::operator=(LuaFunction&& other) noexcept {
  cell_ = std::move(other.cell_);
  return *this;
}

LuaFunction::~LuaFunction() = default;

LuaFunction LuaFunction::FromStack(lua_State* L, int idx) {
  if (!lua_isfunction(L, idx)) return {};
  LuaState* state = LuaState::From(L);
  if (!state || state->IsClosed()) return {};
  // luaL_ref pops what it stores, so a copy is pushed and the caller's stack keeps its height.
  lua_pushvalue(L, idx);
  const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  return LuaFunction(std::make_shared<detail::RefCell>(state->core(), ref));
}

bool LuaFunction::IsAlive() const { return cell_ && cell_->Alive(); }

void LuaFunction::Dispose() {
  if (cell_) cell_->Release();
}

LuaState* LuaFunction::state() const { return cell_ ? cell_->core->owner : nullptr; }

int LuaFunction::ref() const { return IsAlive() ? cell_->ref.load() : LUA_NOREF; }

void LuaFunction::PushTo(lua_State* L) const {
  if (IsAlive() && cell_->core->OnOwnerThread() && LuaState::From(L) == state()) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, cell_->ref.load());
  } else {
    lua_pushnil(L);
  }
}

void LuaFunction::BeginPCall() {
  Frame frame;
  if (IsAlive()) {
    detail::StateCore& core = *cell_->core;
    detail::CheckEnterable(core);
    lua_State* L = core.L;
    if (!lua_checkstack(L, 2)) throw LuaException("Lua stack overflow");
    // The frame holds its own share of the core, so the call can finish even if the handle is
    // disposed or reassigned meanwhile.
    frame.core = cell_->core;
    frame.oldTop = lua_gettop(L);
    detail::PushMessageHandler(core);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cell_->ref.load());
    core.EnterCall();
  }
  // A dead handle still gets a frame, with a null core, so the matching EndPCall pops this one and
  // not an outer call's.
  frames_.push_back(std::move(frame));
}

lua_State* LuaFunction::OpenCall() const {
  if (frames_.empty() || !frames_.back().core) return nullptr;
  return frames_.back().core->L;
}

void LuaFunction::PushNil() {
  if (lua_State* L = OpenCall()) {
    if (!lua_checkstack(L, 1)) throw LuaException("Lua stack overflow");
    lua_pushnil(L);
  }
}

void LuaFunction::Push(bool b) {
  if (lua_State* L = OpenCall()) {
    if (!lua_checkstack(L, 1)) throw LuaException("Lua stack overflow");
    lua_pushboolean(L, b ? 1 : 0);
  }
}

void LuaFunction::Push(double d) {
  if (lua_State* L = OpenCall()) {
    if (!lua_checkstack(L, 1)) throw LuaException("Lua stack overflow");
    lua_pushnumber(L, d);
  }
}

void LuaFunction::Push(std::string_view s) {
  if (lua_State* L = OpenCall()) {
    if (!lua_checkstack(L, 1)) throw LuaException("Lua stack overflow");
    lua_pushlstring(L, s.data(), s.size());
  }
}

void LuaFunction::Push(const Value& v) {
  if (lua_State* L = OpenCall()) {
    if (!lua_checkstack(L, 1)) throw LuaException("Lua stack overflow");
    StackCheck check(L, +1);
    kvl::lua::Push(L, v);
  }
}

int LuaFunction::PCall() {
  lua_State* L = OpenCall();
  if (!L) return 0;
  const int oldTop = frames_.back().oldTop;
  const int handler = oldTop + 1;
  // The handler sits at oldTop+1 and the function at oldTop+2; what lies above is arguments. With
  // oldTop 5 and two pushes the top is 9, so nargs is 9 - 7 = 2.
  const int nargs = lua_gettop(L) - (oldTop + 2);
  assert(nargs >= 0);
  const int status = lua_pcall(L, nargs, LUA_MULTRET, handler);
  if (status != 0) {
    // The call is over: drop the frame before throwing so the caller has
    // nothing to end, and let a deferred close happen.
    std::shared_ptr<detail::StateCore> core = std::move(frames_.back().core);
    frames_.pop_back();
    try {
      detail::ThrowCallError(L, status, oldTop);
    } catch (...) {
      // Leaving may close L, so it waits until ThrowCallError has read the error text and reset
      // the stack.
      core->LeaveCall();
      throw;
    }
  }
  frames_.back().called = true;
  // lua_pcall replaced the function and arguments, leaving the handler below the results: from
  // oldTop 5, a top of 9 means 9 - 6 = 3 results.
  return lua_gettop(L) - (oldTop + 1);
}

void LuaFunction::EndPCall() {
  if (frames_.empty()) return;
  FinishFrame();
}

void LuaFunction::FinishFrame() {
  Frame frame = std::move(frames_.back());
  frames_.pop_back();
  if (!frame.core) return;
  lua_State* L = frame.core->L;
  // The frame's base (the handler, and the function until PCall) stays until End.
  const int base = frame.oldTop + (frame.called ? 1 : 2);
  if (const int top = lua_gettop(L); top < base) detail::ReportUnbalanced(top, base, "the call's frame needs");
  lua_settop(L, frame.oldTop);
  detail::CheckHeight(L, frame.oldTop);  // End leaves the height Begin found
  frame.core->LeaveCall();
}

void LuaFunction::Invoke(std::span<const Value> args) const {
  if (!IsAlive()) return;
  // The script may drop or dispose this handle while it runs; the local share keeps the core valid
  // until LeaveCall.
  const std::shared_ptr<detail::StateCore> core = cell_->core;
  detail::CheckEnterable(*core);
  lua_State* L = core->L;
  if (!lua_checkstack(L, static_cast<int>(args.size()) + 2)) throw LuaException("Lua stack overflow");
  StackCheck check(*core);  // the call may close the state: then nothing is checked
  const int oldTop = lua_gettop(L);
  detail::PushMessageHandler(*core);
  lua_rawgeti(L, LUA_REGISTRYINDEX, cell_->ref.load());
  core->EnterCall();
  for (const Value& v : args) kvl::lua::Push(L, v);  // never raises
  const int status = lua_pcall(L, static_cast<int>(args.size()), 0, oldTop + 1);
  if (status != 0) {
    try {
      detail::ThrowCallError(L, status, oldTop);
    } catch (...) {
      core->LeaveCall();  // may run a close the script asked for
      throw;
    }
  }
  lua_settop(L, oldTop);
  core->LeaveCall();
}

void LuaFunction::PlainCall() {
  BeginPCall();
  PCall();
  EndPCall();
}

// Two handles taken separately from the same Lua function differ, since each FromStack makes its
// own cell.
bool operator==(const LuaFunction& a, const LuaFunction& b) {
  const bool aliveA = a.IsAlive();
  const bool aliveB = b.IsAlive();
  if (!aliveA || !aliveB) return aliveA == aliveB;
  return a.cell_ == b.cell_;
}

}  // namespace kvl::lua
