/*
 * Builds the player's scenes in code and registers each builder with the scene manager under a
 * fixed index and name. RegisterScenes also installs the hooks that connect the Lua client, the
 * login manager and the privacy manager to the services they start. The builders are handed over
 * as callbacks, so registering creates no scene objects itself.
 */
#include "player/Scenes.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "host/Config.h"
#include "host/ContentLayout.h"
#include "host/LoginManager.h"
#include "host/LuaManager.h"
#include "host/PrivacyManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/lua/LuaState.h"
#include "platform/lua_engine/LuaClient.h"
#include "script/callbacks/DelegateFactory.h"
#include "script/registry/LuaBinder.h"
#include "services/ApiManager.h"
#include "services/ChannelSdk.h"

namespace kvl::player {

namespace {

constexpr int kPrivacyScene = 0;
constexpr int kBootScene = 1;
constexpr int kGameScene = 2;
// The order must follow the constants above, since RegisterScenes indexes this array with them;
// IsSceneName searches the same array.
constexpr std::string_view kSceneNames[] = {"Privacy", "Boot", "Game"};  // by build index

// Prints what the boot shows on its status line, so a headless run can be followed.
class StatusEcho : public engine::ScriptComponent {
 public:
  explicit StatusEcho(std::shared_ptr<engine::Text> text) : text_(std::move(text)) {}
  const char* TypeName() const override { return "StatusEcho"; }
  void LateUpdate() override {
    // Prints only on a change. `shown_` starts empty, so a status line that is still blank prints
    // nothing.
    if (text_->text == shown_) return;
    shown_ = text_->text;
    std::printf("[boot] %s\n", shown_.c_str());
    // Output to a pipe or file is usually block-buffered; without the flush a reader would see the
    // status late.
    std::fflush(stdout);
  }

 private:
  // Shared ownership keeps the text component valid for as long as this one reads it.
  std::shared_ptr<engine::Text> text_;
  std::string shown_;
};

void BuildPrivacyScene() {
  engine::GameObject::Create("Canvas")->AddComponent<engine::Canvas>();
  auto panel = engine::GameObject::CreateUI("PrivacyPanel");
  auto privacy = engine::GameObject::Create("PrivacyManager")->AddComponent<PrivacyManager>();
  privacy->privacyPanel = panel;
}

void BuildBootScene(bool editorBundles) {
  auto canvas = engine::GameObject::Create("Canvas");
  canvas->AddComponent<engine::Canvas>();
  auto scaler = canvas->AddComponent<engine::CanvasScaler>();
  auto text = engine::GameObject::CreateUI("StatusText")->AddComponent<engine::Text>();
  auto bar = engine::GameObject::CreateUI("ProgressBar")->AddComponent<engine::Image>();
  auto notice = engine::GameObject::CreateUI("NoticeText")->AddComponent<engine::Text>();
  auto boot = engine::GameObject::Create("LoginManager");
  // The editor-set fields are in place before the creation step runs.
  boot->SetActive(false);
  auto login = boot->AddComponent<LoginManager>();
  login->mText = text;
  login->mProgress = bar;
  login->mNoticeText = notice;
  login->mCanvasScaler = scaler;
  login->UseAssetBundle = editorBundles;
  boot->AddComponent<StatusEcho>(text);
  // Must stay last: activating earlier would let the creation step run with fields still unset.
  boot->SetActive(true);
}

}  // namespace

void RegisterScenes(const SceneOptions& options) {
  // These hooks are static state, set here ahead of the scene registrations so they are in place
  // before a registered scene is loaded.
  lua::LuaClient::SetRegistrationHooks(&LuaBinder::Bind, &DelegateFactory::Init);
  LoginManager::addSingletonServices = [](engine::GameObject& singleton) { singleton.AddComponent<ApiManager>(); };
  PrivacyManager::initChannel = [] { ChannelSdk::getInstance()->init(); };
  engine::SceneManager::RegisterScene(kPrivacyScene, std::string(kSceneNames[kPrivacyScene]), &BuildPrivacyScene);
  // `options` is captured by value because the builder may run after the caller's reference has
  // ended.
  engine::SceneManager::RegisterScene(kBootScene, std::string(kSceneNames[kBootScene]),
                                      [options] { BuildBootScene(options.editorBundles); });
  engine::SceneManager::RegisterScene(kGameScene, std::string(kSceneNames[kGameScene]), [] {
    engine::GameObject::Create("LuaManager")->AddComponent<LuaManager>();
  });
}

bool IsSceneName(std::string_view name) {
  // The comparison is exact and case-sensitive: "Boot" is found, "boot" and an empty name are not.
  for (std::string_view n : kSceneNames)
    if (n == name) return true;
  return false;
}

}  // namespace kvl::player
