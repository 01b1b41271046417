#include "platform/lua/bind/LuaRef.h"

#include "platform/lua/LuaState.h"
#include "platform/lua/LuaStateCore.h"

namespace kvl::lua {

LuaRef LuaRef::FromStack(lua_State* L, int idx) {
  LuaRef r;
  if (lua_isnoneornil(L, idx)) return r;
  LuaState* state = LuaState::From(L);
  if (!state || state->IsClosed()) return r;
  lua_pushvalue(L, idx);
  r.cell_ = std::make_shared<detail::RefCell>(state->core(), luaL_ref(L, LUA_REGISTRYINDEX));
  return r;
}

bool LuaRef::IsAlive() const { return cell_ && cell_->Alive(); }

void LuaRef::Dispose() {
  if (cell_) cell_->Release();
}

LuaState* LuaRef::state() const { return cell_ ? cell_->core->owner : nullptr; }

void LuaRef::PushTo(lua_State* L) const {
  if (IsAlive() && cell_->core->OnOwnerThread() && LuaState::From(L) == state()) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, cell_->ref.load());
  } else {
    lua_pushnil(L);
  }
}

bool operator==(const LuaRef& a, const LuaRef& b) {
  const bool aliveA = a.IsAlive();
  const bool aliveB = b.IsAlive();
  if (!aliveA || !aliveB) return aliveA == aliveB;
  return a.cell_ == b.cell_;
}

LuaTable LuaTable::FromStack(lua_State* L, int idx) {
  LuaTable t;
  if (lua_istable(L, idx)) static_cast<LuaRef&>(t) = LuaRef::FromStack(L, idx);
  return t;
}

}  // namespace kvl::lua
