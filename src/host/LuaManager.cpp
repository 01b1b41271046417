#include "host/LuaManager.h"

#include "host/Config.h"
#include "host/LuaEventType.h"
#include "host/LuaHostProtocol.h"
#include "host/LuaResLoader.h"
#include "platform/base/ThreadId.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/StackCheck.h"

namespace kvl {

namespace {
constexpr int kBootScene = 1;
thread_local bool forwardingLog = false;  // a failing ErrorLog must not recurse
}  // namespace

LuaManager::LuaManager() : arg_{lua::Value{}, lua::Value{static_cast<double>(LuaEventType::Update)}} {}

LuaManager::~LuaManager() {
  if (instance_ == this) instance_ = nullptr;
}

std::unique_ptr<lua::LuaFileLoader> LuaManager::InitLoader() { return std::make_unique<LuaResLoader>(); }

bool LuaManager::CheckThread() {
  const uint32_t start = StartThreadId.load(std::memory_order_acquire);
  return start != 0 && start == base::CurrentThreadId();
}

lua::LuaState* LuaManager::mLua() {
  if (!instance_) return nullptr;
  lua::LuaState* state = instance_->luaState();
  return state && !state->IsClosed() ? state : nullptr;
}

LuaManager::FunctionList LuaManager::mLuaFunctionList() {
  std::lock_guard lock(queueLock_);
  return cache_;
}

void LuaManager::set_mLuaFunctionList(FunctionList list) {
  std::lock_guard lock(queueLock_);
  cache_ = std::move(list);
}

size_t LuaManager::QueueLength() {
  std::lock_guard lock(queueLock_);
  return functionsToRunInMainThread_.size();
}

lua::LuaFunction LuaManager::GetFunction(const std::string& name) {
  lua::LuaFunction entry;
  {
    std::lock_guard lock(queueLock_);
    auto it = cache_.find(name);
    if (it != cache_.end()) entry = it->second;
  }
  if (entry.IsAlive() || !CheckThread()) return entry.IsAlive() ? entry : lua::LuaFunction{};
  lua::LuaState* state = mLua();
  if (!state) return {};
  entry = state->GetFunction(name, /*logMiss=*/false);
  std::lock_guard lock(queueLock_);
  cache_[name] = entry;
  return entry;
}

void LuaManager::ProtectedCall(lua::LuaState& state, const lua::LuaFunction& func, const Args& args) {
  lua::StackCheck check(state.core());  // the call may close the state: then nothing is checked
  const int top = state.GetTop();
  func.Invoke(args);
  state.SetTop(top);
}

void LuaManager::CallFunction(const lua::LuaFunction& func, const Args& args) {
  if (!func.IsAlive()) return;
  if (!CheckThread()) {
    ToRunInMainThread(func, args);
    return;
  }
  if (lua::LuaState* state = mLua()) ProtectedCall(*state, func, args);
}

void LuaManager::CallFunction(const std::string& funcName) {
  if (!IsInit.load(std::memory_order_acquire)) return;
  if (!CheckThread()) {
    Enqueue(ByName{funcName});
    return;
  }
  if (lua::LuaFunction f = GetFunction(funcName); f.IsAlive()) f.PlainCall();
}

void LuaManager::CallFunction(const std::string& funcName, const Args& args) {
  if (!CheckThread()) {
    Enqueue(ByNameWithArgs{funcName, args});
    return;
  }
  lua::LuaFunction f = GetFunction(funcName);
  if (!f.IsAlive()) return;
  if (lua::LuaState* state = mLua()) ProtectedCall(*state, f, args);
}

void LuaManager::ToRunInMainThread(const lua::LuaFunction& func, const Args& args) {
  Enqueue(ByFunction{func, args});
}

void LuaManager::Enqueue(Pending entry) {
  std::lock_guard lock(queueLock_);
  functionsToRunInMainThread_.push_back(std::move(entry));
}

bool LuaManager::RunOneQueued() {
  Pending entry;
  {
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

int LuaManager::getTop() {
  lua::LuaState* state = mLua();
  return state ? state->GetTop() : 0;
}

void LuaManager::LogTraceback() {
  lua::LuaState* state = mLua();
  if (!state) return;
  lua_State* L = state->L();
  const int top = lua_gettop(L);
  lua_getglobal(L, "debug");
  lua_getfield(L, -1, "traceback");
  std::string text;
  if (lua_pcall(L, 0, 1, 0) == 0) text = state->ToString(-1);
  lua_settop(L, top);
  engine::Debug::LogError(text);
}

void LuaManager::Start() {
  if (Config::DataPath.empty()) {
    engine::SceneManager::LoadSceneAsync(kBootScene);
    return;
  }
  StartThreadId.store(base::CurrentThreadId(), std::memory_order_release);
  instance_ = this;
  engine::Screen::set_sleepTimeout(engine::SleepTimeout::NeverSleep);
  logHook_ = engine::Debug::AddLogHook(&LuaManager::ForwardLogLine);
  hooked_ = true;

  lua::LuaState* state = luaState();
  try {
    state->DoString(LuaHostProtocol::MainStartChunk);
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("LuaManager start failed: ") + e.what());
    return;
  }
  lua::LuaFunction d = GetFunction(LuaHostProtocol::dumpstack);
  if (!d.IsAlive()) {
    engine::Debug::LogError("LuaManager start failed: the start module defines no global dumpstack");
    return;
  }
  state->SetErrorHandler(d);
  IsInit.store(true, std::memory_order_release);
}

void LuaManager::Update() {
  if (!mAppearEventFunc_.IsAlive()) mAppearEventFunc_ = GetFunction(LuaHostProtocol::AppearEvent);
  if (mAppearEventFunc_.IsAlive()) CallFunction(mAppearEventFunc_, arg_);
  RunOneQueued();
}

void LuaManager::OnApplicationPause(bool) { CallFunction(std::string(LuaHostProtocol::OnApplicationPause)); }

void LuaManager::OnApplicationFocus(bool) { CallFunction(std::string(LuaHostProtocol::OnApplicationFocus)); }

void LuaManager::ForwardLogLine(const std::string& message, const std::string& stack, engine::LogType type) {
  if (type != engine::LogType::Error && type != engine::LogType::Warning && type != engine::LogType::Exception)
    return;
  if (forwardingLog) return;
  forwardingLog = true;
  struct Reset { ~Reset() { forwardingLog = false; } } reset;
  std::string text = std::string(engine::LogTypeName(type)) + " " + message + "\n" + stack;
  CallFunction(LuaHostProtocol::ErrorLog, Args{lua::Value{std::move(text)}, lua::Value{std::string()}});
}

void LuaManager::Destroy() {
  if (hooked_) {
    engine::Debug::RemoveLogHook(logHook_);
    hooked_ = false;
  }
  // A script error here must not cut the shut-down short: it is logged and the
  // remaining steps run.
  try {
    CallFunction(LuaHostProtocol::AppearEvent,
                 Args{lua::Value{}, lua::Value{static_cast<double>(LuaEventType::OnDestroy)}});
  } catch (const std::exception& e) {
    engine::Debug::LogError(e.what());
  }
  // The handler is the cached dumpstack: clear it before the cache goes.
  if (lua::LuaState* state = luaState()) state->ClearErrorHandler();
  DisposeCache();
  mAppearEventFunc_.Dispose();
  // OnApplicationQuit runs with the state in place and may look functions up
  // again; they go with the state.
  lua::LuaClient::Destroy();
  DisposeCache();
}

void LuaManager::DisposeCache() {
  FunctionList old;
  {
    std::lock_guard lock(queueLock_);
    old.swap(cache_);
  }
  for (auto& [name, f] : old) f.Dispose();
}

void LuaManager::ResetForTest() {
  std::lock_guard lock(queueLock_);
  functionsToRunInMainThread_.clear();
  cache_.clear();
  instance_ = nullptr;
  IsInit = false;
  StartThreadId = 0;
}

}  // namespace kvl
