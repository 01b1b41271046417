/*
 * Decides at scene start whether the player must accept the privacy terms first. Start either
 * shows the panel and waits, or initialises the channel and loads scene 1 at once; IntoGame
 * records the acceptance and then takes the same two steps.
 */
#include "host/PrivacyManager.h"

#include <filesystem>
#include <fstream>

#include "host/Config.h"
#include "host/LoginManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"

namespace kvl {

void PrivacyManager::Awake() {
  MatchCanvas(mCanvasScaler.get());
  engine::Application::set_targetFrameRate(30);
}

std::string PrivacyManager::PrivacyFile() { return engine::Application::persistentDataPath() + "/Privacy.file"; }

void PrivacyManager::Start() {
  std::error_code ec;
  // The non-throwing exists returns false on an error, so a marker that cannot be examined shows
  // the panel again.
  const bool gate = Config::Lan == "Zh_cn" && !std::filesystem::exists(PrivacyFile(), ec) &&
                    engine::Application::platform() != engine::RuntimePlatform::WindowsPlayer;
  if (!gate) {
    if (initChannel) initChannel();
    if (privacyPanel) privacyPanel->transform().set_localScale({0, 0, 0});
    engine::SceneManager::LoadSceneAsync(1);
    return;
  }
  // The channel is left uninitialised while the panel is up; IntoGame does it after acceptance.
  if (privacyPanel) privacyPanel->transform().set_localScale({1, 1, 1});
}

void PrivacyManager::IntoGame() {
  // The stream below does not create folders, so the marker's folder has to exist first. Start
  // tests only that the file exists, not its content.
  std::filesystem::create_directories(engine::Application::persistentDataPath());
  std::ofstream(PrivacyFile(), std::ios::binary | std::ios::trunc) << "1";
  if (initChannel) initChannel();
  engine::SceneManager::LoadSceneAsync(1);
}

void PrivacyManager::CloseGame() { engine::Application::Quit(); }

}  // namespace kvl
