#include "player/Scenes.h"

#include <lua.hpp>

#include "host/Config.h"
#include "host/ContentLayout.h"
#include "host/GUIManager.h"
#include "host/LuaManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/lua/LuaClient.h"
#include "platform/lua/LuaState.h"

namespace kvl::player {

namespace {

constexpr int kPrivacyScene = 0;
constexpr int kBootScene = 1;
constexpr int kGameScene = 2;

// Stands in for the boot controller until it exists: decides bundle mode, runs the
// layout step, then goes on to the game scene.
class BootSteps : public engine::ScriptComponent {
 public:
  explicit BootSteps(bool editorBundles) : editorBundles_(editorBundles) {}
  const char* TypeName() const override { return "BootSteps"; }
  void Awake() override {
    Config::channel = "google";
    Config::set_UseAssetBundle(engine::Application::isEditor() ? editorBundles_ : true);
    ContentLayout::Apply();
  }
  void Start() override { engine::SceneManager::LoadSceneAsync(kGameScene); }

 private:
  bool editorBundles_;
};

// Until the module tree exists, scripts get Application.Quit so they can end the run.
void BindStandIns(lua::LuaState& state) {
  lua_State* L = state.L();
  lua_newtable(L);
  lua_pushcfunction(L, [](lua_State*) -> int {
    engine::Application::Quit();
    return 0;
  });
  lua_setfield(L, -2, "Quit");
  lua_setglobal(L, "Application");
}

}  // namespace

void RegisterScenes(const SceneOptions& options) {
  lua::LuaClient::SetRegistrationHooks(&BindStandIns, nullptr);
  engine::SceneManager::RegisterScene(kPrivacyScene, "Privacy", [] {
    engine::GameObject::Create("GUIManager")->AddComponent<GUIManager>();
  });
  engine::SceneManager::RegisterScene(kBootScene, "Boot", [options] {
    engine::GameObject::Create("LoginManager")->AddComponent<BootSteps>(options.editorBundles);
  });
  engine::SceneManager::RegisterScene(kGameScene, "Game", [] {
    engine::GameObject::Create("LuaManager")->AddComponent<LuaManager>();
  });
}

}  // namespace kvl::player
