#include "platform/lua_engine/LuaClient.h"

#include <utility>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/lua/LuaConst.h"
#include "platform/lua/LuaException.h"
#include "platform/lua/LuaModules.h"
#include "platform/lua/StackCheck.h"

namespace kvl::lua {

namespace {

struct Hooks {
  LuaClient::RegistrationHook bind;
  LuaClient::RegistrationHook delegates;
};

Hooks& RegistrationHooks() {
  static Hooks hooks;
  return hooks;
}

}  // namespace

void LuaClient::SetRegistrationHooks(RegistrationHook bind, RegistrationHook delegates) {
  RegistrationHooks() = {std::move(bind), std::move(delegates)};
}

LuaClient::~LuaClient() {
  if (state_) state_->Close();  // no script runs from a destructor
}

void LuaClient::Awake() {
  loader_ = InitLoader();
  CreateState();
  OpenLibs();
  OpenExtraLibs();
  // What the steps so far left goes with ClearStack; each later step leaves the
  // stack as it found it.
  const auto step = [this](void (LuaClient::*run)(), bool empties = false) {
    std::shared_ptr<const detail::StateCore> core = state_ ? state_->core() : nullptr;
    StackCheck check(core, empties && core ? -state_->GetTop() : 0);
    (this->*run)();
  };
  step(&LuaClient::ClearStack, true);
  step(&LuaClient::Bind);
  step(&LuaClient::StartState);
  step(&LuaClient::AttachLooper);
  step(&LuaClient::OnLoadFinished);
}

std::unique_ptr<LuaFileLoader> LuaClient::InitLoader() { return std::make_unique<LuaFileLoader>(); }

void LuaClient::CreateState() {
  state_ = std::make_shared<LuaState>();
  state_->SetLoader(loader_.get());
}

void LuaClient::OpenLibs() { state_->OpenLibs(); }

void LuaClient::OpenExtraLibs() { OpenExtraModules(*state_, LuaConst::openLuaSocket); }

void LuaClient::ClearStack() { state_->SetTop(0); }

void LuaClient::Bind() {
  // Copies: a hook may replace the hooks while it runs.
  const Hooks hooks = RegistrationHooks();
  if (hooks.bind) hooks.bind(*state_);
  if (hooks.delegates) hooks.delegates(*state_);
}

void LuaClient::StartState() { state_->Require(kRuntimeModule); }

void LuaClient::AttachLooper() {
  std::shared_ptr<engine::GameObject> object = gameObject();
  if (!object) throw LuaException("LuaClient has no scene object for its looper");
  std::shared_ptr<LuaLooper> looper = object->AddComponent<LuaLooper>();
  looper->Attach(state_);
  looper_ = looper;
}

void LuaClient::OnDestroy() { Destroy(); }

void LuaClient::OnApplicationQuit() { Destroy(); }

void LuaClient::Destroy() {
  if (!state_ || quitting_) return;
  // The state stays this client's while OnApplicationQuit runs, so the script can
  // still reach the host; a Destroy from inside it finds the quit under way.
  quitting_ = true;
  {
    StackCheck check(state_->core());  // the quit may close the state: then nothing is checked
    LuaFunction quit = state_->GetFunction("OnApplicationQuit", false);
    try {
      quit.PlainCall();
    } catch (const std::exception& e) {
      engine::Debug::LogError(e.what());
    }
  }
  std::shared_ptr<LuaState> state = std::move(state_);  // a second Destroy finds none
  quitting_ = false;
  state->Close();
  state.reset();
  loader_.reset();
}

}  // namespace kvl::lua
