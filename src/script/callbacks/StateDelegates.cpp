#include "script/callbacks/StateDelegates.h"

#include <lua.hpp>

#include <algorithm>

#include "platform/lua/StackCheck.h"

namespace kvl::delegates {

namespace {
char stateKey;  // registry key of the state's StateDelegates (a light pointer)
}

StateDelegates& StateDelegates::Of(lua::LuaState& state) {
  lua_State* L = state.L();
  lua::StackCheck check(L);
  lua_pushlightuserdata(L, &stateKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto* found = static_cast<StateDelegates*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  if (found) return *found;
  // The collection hook owns it, so it lives exactly as long as the state object.
  auto made = std::make_shared<StateDelegates>();
  state.AddCollectHook([made](lua::LuaState&) { made->Collect(); });
  lua_pushlightuserdata(L, &stateKey);
  lua_pushlightuserdata(L, made.get());
  lua_rawset(L, LUA_REGISTRYINDEX);
  return *made;
}

std::shared_ptr<DelegateAdapter> StateDelegates::Find(const Key& key) {
  auto it = cache_.find(key);
  if (it == cache_.end()) return nullptr;
  std::shared_ptr<DelegateAdapter> a = it->second.lock();
  // A released function's address may since belong to another function.
  if (!a || !a->function().IsAlive() || (key.withSelf && key.self && !a->self().IsAlive())) {
    cache_.erase(it);
    return nullptr;
  }
  return a;
}

void StateDelegates::Insert(const Key& key, const std::shared_ptr<DelegateAdapter>& adapter) {
  cache_.insert_or_assign(key, adapter);
  if (cache_.size() >= sweepAt_) Sweep();
}

void StateDelegates::Sweep() {
  std::erase_if(cache_, [](const auto& e) { return e.second.expired(); });
  sweepAt_ = std::max<size_t>(64, cache_.size() * 2);
}

void StateDelegates::ReleaseLater(const lua::LuaTable& table) {
  if (table.IsAlive()) tables_.push_back(table);
}

void StateDelegates::Collect() {
  std::vector<lua::LuaTable> tables;
  tables.swap(tables_);
  for (lua::LuaTable& t : tables) t.Dispose();
  Sweep();
}

}  // namespace kvl::delegates
