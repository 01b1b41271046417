#pragma once
// Scenes by build index.  A scene is a registered build function that creates its objects
// and components.  Loading replaces the active scene: every object of the loaded scenes
// except the DontDestroyOnLoad survivors is destroyed (OnDisable, OnDestroy), then the new
// scene is built and made active, then the scene-loaded hooks run.
//
// LoadScene() works at the current point: outside a frame step it completes at once; in a
// frame step (a callback may be running on an old object) the new scene is built at once
// and the old objects, no longer findable, are destroyed at the end of the step (see
// Object.h).  LoadSceneAsync() completes in the scene-load step at the start of the next
// frame, old objects first, then the build; the new components start in that frame.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Scene.h"

namespace kvl::engine {

class AsyncOperation {
 public:
  bool isDone() const { return done_; }
  // 0 while waiting, 0.9 while held back by allowSceneActivation, 1 when done.
  float progress() const { return progress_; }
  // While false the load waits (at progress 0.9) in later frames.
  bool allowSceneActivation = true;
  // Called once, when the operation completes (at once if it already has).
  void AddCompletedHook(std::function<void(AsyncOperation&)> hook);

 private:
  friend struct EngineAccess;
  void Complete();
  std::vector<std::function<void(AsyncOperation&)>> completed_;
  float progress_ = 0;
  bool done_ = false;
};

class SceneManager {
 public:
  using BuildFn = std::function<void()>;

  // Registers (or replaces) the scene of a build index.  Throws std::invalid_argument for
  // a negative index or an empty build function.
  static void RegisterScene(int buildIndex, std::string name, BuildFn build);
  static bool HasScene(int buildIndex);
  static int sceneCountInBuildSettings();

  // Unknown index or name: std::out_of_range naming it; nothing is unloaded.
  static void LoadScene(int buildIndex);
  static void LoadScene(std::string_view name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);

  static Scene GetActiveScene();
  // Loaded scenes, the DontDestroyOnLoad scene excluded.
  static int sceneCount();

  using SceneLoadedHook = std::function<void(const Scene&)>;
  static HookId AddSceneLoadedHook(SceneLoadedHook hook);
  static void RemoveSceneLoadedHook(HookId id);
};

}  // namespace kvl::engine
