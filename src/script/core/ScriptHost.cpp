/*
 * Keeps calls into the main Lua state on the thread whose id is in StartThreadId. A call with
 * arguments from another thread is stored as a Pending entry, and RunOneQueued later replays it
 * through the matching CallFunction overload on the thread that drains the queue. Looked-up
 * functions are kept in a cache that shares one lock with the queue, and the lock is released
 * before a script function is looked up or called.
 */
#include "script/core/ScriptHost.h"

#include <type_traits>
#include <utility>

#include "platform/base/ThreadId.h"
#include "platform/lua/LuaState.h"
#include "platform/lua_engine/LuaClient.h"

namespace kvl {

bool ScriptHost::CheckThread() {
  // Zero means that no start thread has been recorded yet, so the test fails on every thread and
  // calls with arguments are queued.
  const uint32_t start = StartThreadId.load(std::memory_order_acquire);
  return start != 0 && start == base::CurrentThreadId();
}

lua::LuaState* ScriptHost::mLua() {
  if (!instance_) return nullptr;
  lua::LuaState* state = instance_->luaState();
  return state && !state->IsClosed() ? state : nullptr;
}

ScriptHost::FunctionList ScriptHost::mLuaFunctionList() {
  std::lock_guard lock(queueLock_);
  return cache_;
}

void ScriptHost::set_mLuaFunctionList(FunctionList list) {
  std::lock_guard lock(queueLock_);
  cache_ = std::move(list);
}

size_t ScriptHost::QueueLength() {
  std::lock_guard lock(queueLock_);
  return functionsToRunInMainThread_.size();
}

lua::LuaFunction ScriptHost::GetFunction(const std::string& name) {
  lua::LuaFunction entry;
  {
    std::lock_guard lock(queueLock_);
    auto it = cache_.find(name);
    if (it != cache_.end()) entry = it->second;
  }
  // A dead cached entry counts as a miss: the main thread looks it up again, while other threads
  // get an empty function and stay away from the Lua state.
  if (entry.IsAlive() || !CheckThread()) return entry.IsAlive() ? entry : lua::LuaFunction{};
  lua::LuaState* state = mLua();
  if (!state) return {};
  entry = state->GetFunction(name, /*logMiss=*/false);
  std::lock_guard lock(queueLock_);
  cache_[name] = entry;
  return entry;
}

// Invoke is the protected call: it restores the stack top, on failure too.
void ScriptHost::CallFunction(const lua::LuaFunction& func, const Args& args) {
  if (!func.IsAlive()) return;
  if (!CheckThread()) {
    ToRunInMainThread(func, args);
    return;
  }
  if (mLua()) func.Invoke(args);
}

void ScriptHost::CallFunction(const std::string& funcName) {
  if (!IsInit.load(std::memory_order_acquire)) return;
  if (!CheckThread()) {
    Enqueue(ByName{funcName});
    return;
  }
  if (lua::LuaFunction f = GetFunction(funcName); f.IsAlive()) f.PlainCall();
}

void ScriptHost::CallFunction(const std::string& funcName, const Args& args) {
  if (!CheckThread()) {
    Enqueue(ByNameWithArgs{funcName, args});
    return;
  }
  lua::LuaFunction f = GetFunction(funcName);
  if (!f.IsAlive()) return;
  if (mLua()) f.Invoke(args);
}

void ScriptHost::ToRunInMainThread(const lua::LuaFunction& func, const Args& args) {
  Enqueue(ByFunction{func, args});
}

void ScriptHost::Enqueue(Pending entry) {
  std::lock_guard lock(queueLock_);
  functionsToRunInMainThread_.push_back(std::move(entry));
}

bool ScriptHost::RunOneQueued() {
  Pending entry;
  {
    // The lock ends with this block, before the call, because the called script may itself queue
    // or look up functions and queueLock_ is not recursive.
    std::lock_guard lock(queueLock_);
    if (functionsToRunInMainThread_.empty()) return false;
    entry = std::move(functionsToRunInMainThread_.front());
    functionsToRunInMainThread_.pop_front();
  }
  std::visit([](auto& e) {
    using E = std::decay_t<decltype(e)>;
    if constexpr (std::is_same_v<E, ByFunction>) CallFunction(e.func, e.args);
    else if constexpr (std::is_same_v<E, ByName>) CallFunction(e.name);
    else CallFunction(e.name, e.args);
  }, entry);
  return true;
}

void ScriptHost::DisposeCache() {
  FunctionList old;
  {
    // The map is emptied under the lock and its functions are disposed after it is released, so
    // other threads do not wait meanwhile.
    std::lock_guard lock(queueLock_);
    old.swap(cache_);
  }
  for (auto& [name, f] : old) f.Dispose();
}

void ScriptHost::ResetForTest() {
  std::lock_guard lock(queueLock_);
  functionsToRunInMainThread_.clear();
  cache_.clear();
  instance_ = nullptr;
  IsInit = false;
  StartThreadId = 0;
}

}  // namespace kvl
