/*
 * Drives the scripts' life cycle from the engine's component callbacks. Start records its thread,
 * publishes the instance, hooks the log and runs the start chunk; after that each Update calls the
 * script's AppearEvent and then runs the call queue. Pause, focus and filtered log lines go to
 * scripts by global name. Destroy takes these pieces down while the Lua state is still open,
 * closing the state near the end.
 */
#include "host/LuaManager.h"

#include "host/Config.h"
#include "host/LuaResLoader.h"
#include "platform/base/ThreadId.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"
#include "platform/lua/LuaState.h"
#include "script/core/LuaEventType.h"
#include "script/core/LuaHostProtocol.h"

namespace kvl {

namespace {
constexpr int kBootScene = 1;
// Kept per thread, so a forward in progress on one thread does not suppress lines logged on
// another.
thread_local bool forwardingLog = false;  // a failing ErrorLog must not recurse
}  // namespace

LuaManager::LuaManager() : arg_{lua::Value{}, lua::Value{static_cast<double>(LuaEventType::Update)}} {}

// Start sets the instance, so a manager that never started or was replaced since must leave the
// pointer alone.
LuaManager::~LuaManager() {
  if (instance_ == this) instance_ = nullptr;
}

std::unique_ptr<lua::LuaFileLoader> LuaManager::InitLoader() { return std::make_unique<LuaResLoader>(); }

int LuaManager::getTop() {
  lua::LuaState* state = mLua();
  return state ? state->GetTop() : 0;
}

// Calls debug.traceback without arguments under lua_pcall; if the call fails, the text stays empty
// and an empty error line is logged.
void LuaManager::LogTraceback() {
  lua::LuaState* state = mLua();
  if (!state) return;
  lua_State* L = state->L();
  const int top = lua_gettop(L);
  lua_getglobal(L, "debug");
  lua_getfield(L, -1, "traceback");
  std::string text;
  if (lua_pcall(L, 0, 1, 0) == 0) text = state->ToString(-1);
  // Back to the entry height: the debug table and the call's result or error message are still on
  // the stack here.
  lua_settop(L, top);
  engine::Debug::LogError(text);
}

void LuaManager::Start() {
  // Without a data path no script is started. hooked_ stays false on this route, so Destroy has no
  // hook to remove.
  if (Config::DataPath.empty()) {
    engine::SceneManager::LoadSceneAsync(kBootScene);
    return;
  }
  StartThreadId.store(base::CurrentThreadId(), std::memory_order_release);
  instance_ = this;
  engine::Screen::set_sleepTimeout(engine::SleepTimeout::NeverSleep);
  // Hooked before the start chunk runs, so lines logged during the chunk already reach
  // ForwardLogLine.
  logHook_ = engine::Debug::AddLogHook(&LuaManager::ForwardLogLine);
  hooked_ = true;

  lua::LuaState* state = luaState();
  try {
    state->DoString(LuaHostProtocol::MainStartChunk);
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("LuaManager start failed: ") + e.what());
    return;
  }
  // Can only be looked up now, because the start chunk is what defines dumpstack.
  lua::LuaFunction d = GetFunction(LuaHostProtocol::dumpstack);
  if (!d.IsAlive()) {
    engine::Debug::LogError("LuaManager start failed: the start module defines no global dumpstack");
    return;
  }
  state->SetErrorHandler(d);
  // Set last with release order: a thread that reads true with acquire order also sees the error
  // handler in place. Both failure returns above skip it.
  IsInit.store(true, std::memory_order_release);
}

void LuaManager::Update() {
  // Looked up again whenever the handle is not alive, so an AppearEvent that scripts define late
  // is picked up on a following frame.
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
  // The destructor clears the flag even when the script call throws; otherwise this thread would
  // forward nothing more.
  struct Reset { ~Reset() { forwardingLog = false; } } reset;
  std::string text = std::string(engine::LogTypeName(type)) + " " + message + "\n" + stack;
  CallFunction(LuaHostProtocol::ErrorLog, Args{lua::Value{std::move(text)}, lua::Value{std::string()}});
}

void LuaManager::Destroy() {
  // The hook goes first, so errors logged during the rest of the shut-down are not sent back into
  // scripts.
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

}  // namespace kvl
