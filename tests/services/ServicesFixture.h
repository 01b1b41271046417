#pragma once
// A started game scene (real LuaManager, real Lua) with ApiManager on its own object and
// every SDK stand-in reset.  The start module hands each AppearEvent other than the
// per-frame tick to a native recorder, which keeps the arguments as text, the UserInfo
// record they carry and the thread the call ran on.  Every engine log line is captured;
// TearDown checks that no id token or receipt reached the log.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "host/HostFixture.h"
#include "platform/base/ThreadId.h"
#include "platform/engine/Debug.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/bind/Registrar.h"
#include "platform/lua/bind/ScriptObject.h"
#include "platform/sdk/AccountSignIn.h"
#include "platform/sdk/AppServices.h"
#include "platform/sdk/AuthService.h"
#include "platform/sdk/ChannelSupport.h"
#include "platform/sdk/PushClass.h"
#include "platform/sdk/Store.h"
#include "platform/sdk/Workers.h"
#include "services/ApiManager.h"
#include "services/ChannelSdk.h"
#include "services/PushBridge.h"
#include "services/ServiceEvents.h"
#include "services/UserInfo.h"

namespace kvl::test {

inline const char* kServicesStart = R"lua(
function dumpstack(e) return tostring(e) end
function AppearEvent(obj, code, ...)
  if code ~= 6 and code ~= 18 then Record(obj, code, ...) end
end
)lua";

struct Event {
  std::string text;                 // "nil, 1098, 99999, \"...\""
  std::shared_ptr<UserInfo> info;   // the UserInfo argument, if any
  uint32_t thread = 0;
};

struct LogLine {
  std::string message;
  engine::LogType type;
};

class ServicesTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    sdk::Workers::WaitIdle();
    sdk::FakeAuth::Reset();
    sdk::FakeAccountSignIn::Reset();
    sdk::FakeAppServices::Reset();
    sdk::FakeStore::Reset();
    sdk::FakeChannelSupport::Reset();
    sdk::FakePushClass::Reset();
    sdk::MainThreadQueue::Clear();
    ServiceEvents::Clear();
    PushBridge::ResetForTest();
    mainThread_ = base::CurrentThreadId();
    engine::Debug::set_muted(true);
    hook_ = engine::Debug::AddLogHook([this](const std::string& message, const std::string&, engine::LogType type) {
      std::lock_guard lock(logLock_);
      log_.push_back({message, type});
    });
  }

  void TearDown() override {
    sdk::Workers::WaitIdle();
    ExpectNoSecretLogged();
    engine::Debug::RemoveLogHook(hook_);
    engine::Debug::set_muted(false);
    api_.reset();
    lm_.reset();
    HostTest::TearDown();
    sdk::Workers::WaitIdle();
    sdk::MainThreadQueue::Clear();
    ServiceEvents::Clear();
  }

  // The game scene's controller with its state prepared for recording; not yet started.
  void MakeScene(const char* startLua = kServicesStart) {
    InstallScripts(startLua);
    lm_ = MakeLuaManager();
    lua::LuaState& state = *lm_->luaState();
    lua::Registrar r(state);
    r.BeginModule("");
    r.BeginModule("channelsdk");
    r.BeginClass<UserInfo, sdk::ErrorMsg>("UserInfo", "channelsdk");
    r.EndClass();
    r.EndModule();
    r.EndModule();
    lua_State* L = state.L();
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, &ServicesTest::RecordEvent, 1);
    lua_setglobal(L, "Record");
  }

  // The scene started, ApiManager started, and the SDK side settled.
  void StartAll() {
    if (!lm_) MakeScene();
    api_ = engine::GameObject::Create("Singleton")->AddComponent<ApiManager>();
    Settle();
  }

  // Frames until the SDK workers, the SDK main-thread queue, LuaManager's queue and the
  // services' event road (one call per frame each) have stayed empty for two frames in a
  // row, so routines waiting on finished work have had their frame too.  Events waiting
  // for a script without AppearEvent count as settled: they wait for good.
  void Settle() {
    int quiet = 0;
    for (int i = 0; i < 50 && quiet < 2; ++i) {
      sdk::Workers::WaitIdle();
      player_->RunFrame();
      sdk::Workers::WaitIdle();
      const bool idle = sdk::MainThreadQueue::pending() == 0 && LuaManager::QueueLength() == 0 &&
                        (ServiceEvents::pending() == 0 || !LuaManager::GetFunction("AppearEvent").IsAlive());
      quiet = idle ? quiet + 1 : 0;
    }
    if (quiet < 2) ADD_FAILURE() << "the services did not settle";
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) player_->RunFrame();
  }

  std::vector<std::string> Seen() const {
    std::vector<std::string> out;
    for (const Event& e : events_) out.push_back(e.text);
    return out;
  }
  std::vector<std::string> TakeSeen() {
    auto out = Seen();
    events_.clear();
    return out;
  }

  bool Logged(const std::string& line, engine::LogType type = engine::LogType::Log) {
    std::lock_guard lock(logLock_);
    for (const LogLine& l : log_)
      if (l.message == line && l.type == type) return true;
    return false;
  }
  bool LoggedContaining(const std::string& part) {
    std::lock_guard lock(logLock_);
    for (const LogLine& l : log_)
      if (l.message.find(part) != std::string::npos) return true;
    return false;
  }

  void ExpectNoSecretLogged() {
    std::vector<std::string> secrets = sdk::FakeAuth::tokensIssued();
    for (auto& t : sdk::FakeAccountSignIn::tokensIssued()) secrets.push_back(t);
    for (auto& r : sdk::FakeStore::receiptsIssued()) secrets.push_back(r);
    for (const std::string& s : secrets) EXPECT_FALSE(LoggedContaining(s)) << "logged: " << s;
    EXPECT_FALSE(LoggedContaining("s3cr3t"));
    EXPECT_FALSE(LoggedContaining("signed-payload"));
  }

  ChannelSdk& Facade() { return *ChannelSdk::getInstance(); }

  std::shared_ptr<LuaManager> lm_;
  std::shared_ptr<ApiManager> api_;
  std::vector<Event> events_;  // main thread only: written by the script's Record
  uint32_t mainThread_ = 0;

 private:
  static std::string ArgText(lua_State* L, int i, Event& e) {
    switch (lua_type(L, i)) {
      case LUA_TNIL: return "nil";
      case LUA_TBOOLEAN: return lua_toboolean(L, i) ? "true" : "false";
      case LUA_TNUMBER: {
        const double d = lua_tonumber(L, i);
        return d == static_cast<double>(static_cast<long long>(d)) ? std::to_string(static_cast<long long>(d)) : std::to_string(d);
      }
      case LUA_TSTRING: {
        std::string quoted(1, '"');
        quoted.append(lua_tostring(L, i)).push_back('"');
        return quoted;
      }
      default:
        if (auto info = lua::ToSharedObject<UserInfo>(L, i)) {
          e.info = info;
          return "UserInfo";
        }
        return luaL_typename(L, i);
    }
  }
  static int RecordEvent(lua_State* L) {
    auto* self = static_cast<ServicesTest*>(lua_touserdata(L, lua_upvalueindex(1)));
    Event e;
    e.thread = base::CurrentThreadId();
    for (int i = 1; i <= lua_gettop(L); ++i) e.text += (i > 1 ? ", " : "") + ArgText(L, i, e);
    self->events_.push_back(std::move(e));
    return 0;
  }

  engine::HookId hook_{};
  std::mutex logLock_;
  std::vector<LogLine> log_;
};

}  // namespace kvl::test
