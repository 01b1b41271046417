// kvlhost: the command-line player.  Boots an install folder through the privacy, boot
// and game scenes and runs frames until the scripts quit.
//
//   kvlhost --install DIR [--persistent DIR]
//           [--platform desktop|android|iphone|editor|editor-bundles]
//           [--frames N] [--fast] [--sdk FILE] [--until-scene NAME]
//
// --until-scene NAME ends the run after the first frame of scene NAME (Privacy, Boot, Game),
// as a quit would; the start-up benchmark times whole runs to the first game-scene frame.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "host/Config.h"
#include "host/LuaManager.h"
#include "host/Persona.h"
#include "platform/base/Https.h"
#include "platform/base/ThreadPool.h"
#include "player/PersonaSetup.h"
#include "player/Scenes.h"
#include "player/SdkFile.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Player.h"
#include "platform/engine/SceneManager.h"

namespace fs = std::filesystem;
using kvl::engine::Application;
using kvl::engine::RuntimePlatform;

namespace {

struct Options {
  std::string install;
  std::string persistent;
  kvl::Persona persona = *kvl::ParsePersona("desktop");
  std::optional<int> frames;
  bool fast = false;
  std::string sdk;  // what the platform stand-ins do (SdkFile.cpp)
  std::string untilScene;
};

[[noreturn]] void Usage(const std::string& why) {
  std::cerr << "kvlhost: " << why << "\n"
            << "usage: kvlhost --install DIR [--persistent DIR] "
               "[--platform desktop|android|iphone|editor|editor-bundles] [--frames N] [--fast] [--sdk FILE] "
               "[--until-scene NAME]\n";
  std::exit(2);
}

kvl::Persona ParsePlatform(const std::string& name) {
  if (auto persona = kvl::ParsePersona(name)) return *persona;
  Usage("unknown platform " + name);
}

Options Parse(int argc, char** argv) {
  Options o;
  std::vector<std::string> a(argv + 1, argv + argc);
  for (size_t i = 0; i < a.size(); ++i) {
    auto value = [&]() -> const std::string& {
      if (i + 1 >= a.size()) Usage(a[i] + " needs a value");
      return a[++i];
    };
    if (a[i] == "--install") o.install = value();
    else if (a[i] == "--persistent") o.persistent = value();
    else if (a[i] == "--platform") o.persona = ParsePlatform(value());
    else if (a[i] == "--frames") {
      const std::string& n = value();
      char* end = nullptr;
      long v = std::strtol(n.c_str(), &end, 10);
      if (*end != '\0' || v <= 0 || v > 100000000) Usage("bad frame count " + n);
      o.frames = static_cast<int>(v);
    } else if (a[i] == "--fast") o.fast = true;
    else if (a[i] == "--sdk") o.sdk = fs::absolute(value()).string();  // editor personas change the working folder
    else if (a[i] == "--until-scene") o.untilScene = value();
    else Usage("unknown argument " + a[i]);
  }
  if (o.install.empty()) Usage("--install DIR is required");
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = Parse(argc, argv);
  const fs::path install = fs::absolute(o.install).lexically_normal();
  if (!fs::is_directory(install)) Usage("no install folder " + install.string());

  kvl::engine::Player player({.virtualClock = o.fast, .maxFrames = o.frames});
  const std::string unbootable = kvl::player::ApplyPersona(
      o.persona, install, o.persistent.empty() ? fs::path() : fs::absolute(o.persistent).lexically_normal());
  if (!unbootable.empty()) {
    std::cerr << "kvlhost: " << unbootable << "\n";
    return 1;
  }
  try {
    kvl::player::SetUpStandIns(Application::persistentDataPath(), o.sdk);
  } catch (const kvl::player::SdkFileError& e) {
    Usage(e.what());
  }
  kvl::player::RegisterScenes({.editorBundles = o.persona.editorBundles});
  if (!o.untilScene.empty()) {
    if (!kvl::player::IsSceneName(o.untilScene)) Usage("unknown scene " + o.untilScene);
    // A quit keeps the code the scripts asked for earlier, if any.
    kvl::engine::SceneManager::AddSceneLoadedHook([name = o.untilScene](const kvl::engine::Scene& scene) {
      if (scene.name() == name) Application::Quit(Application::exitCode());
    });
  }
  int code = 1;
  try {
    kvl::engine::SceneManager::LoadScene(0);
    code = player.Run();
  } catch (const std::exception& e) {
    std::cerr << "kvlhost: " << e.what() << "\n";
  }
  // Reports and notices are fire-and-forget: a transfer still running gets a second, then
  // is abandoned.  Then finish what workers still do before exit-time clean-up.
  kvl::base::AbandonTransfers(std::chrono::seconds(1));
  kvl::base::ThreadPool::Default().Shutdown();
  // An exit status is one byte: a code the scripts chose outside 0..255 ends as a failure.
  return code >= 0 && code <= 255 ? code : 1;
}
