#pragma once
// Engine-internal state shared by the engine's own sources.  Not for use outside
// src/platform/engine.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace kvl::engine {

struct SceneData {
  int handle = 0;
  int buildIndex = -1;
  std::string name;
  bool loaded = true;
  std::vector<GameObject*> roots;  // sibling order; owned through World::objects
  Scene handleValue() const { return Scene(handle, buildIndex, name); }
};

struct SceneEntry {
  std::string name;
  SceneManager::BuildFn build;
};

struct PendingLoad {
  int buildIndex;
  std::shared_ptr<AsyncOperation> op;
};

struct DelayedDestroy {
  std::shared_ptr<Object> obj;
  double due;
};

// Everything a Player::Reset() throws away.
struct World {
  World();

  std::vector<std::shared_ptr<GameObject>> objects;       // creation order; may hold destroyed
  std::vector<std::shared_ptr<ScriptComponent>> scripts;  // creation order; may hold destroyed
  bool objectsDirty = false;
  bool scriptsDirty = false;
  std::vector<std::shared_ptr<ScriptComponent>> pendingStart;
  std::vector<std::shared_ptr<Object>> pendingDestroy;
  std::vector<DelayedDestroy> delayed;

  std::vector<std::unique_ptr<SceneData>> scenes;  // loaded, survivors, and unloaded ones still emptying
  int dontDestroyScene = 0;
  int activeScene = 0;
  int nextSceneHandle = 1;
  std::map<int, SceneEntry> buildScenes;
  std::vector<PendingLoad> pendingLoads;
  std::vector<std::pair<HookId, SceneManager::SceneLoadedHook>> sceneLoadedHooks;
  HookId nextHookId = 1;

  bool inStep = false;  // a frame step runs: Destroy() defers
  std::uint64_t routinePass = 0;
  std::uint64_t nextRoutineId = 1;

  SceneData* FindScene(int handle);
  SceneData& NewScene(int buildIndex, std::string name);
  // Drops destroyed entries (keeps order).
  const std::vector<std::shared_ptr<GameObject>>& LiveObjects();
  const std::vector<std::shared_ptr<ScriptComponent>>& LiveScripts();
  void DropEmptyUnloadedScenes();
};

World& TheWorld();
// Destroys every object now (callbacks included) and starts a fresh world.
void ResetWorld();
// Runs the deferred Destroy() calls of the current step.
void FlushPendingDestroys();
void RunDueDelayedDestroys(double now);
void CompleteSceneLoads();

void ResetTime();
void BeginFrameTime(double unscaledDelta);
// Advances fixed time by whole steps; calls `step` for each.
template <class F>
void RunFixedSteps(F&& step);
bool TakeFixedStep();
void SetInFixedStep(bool value);
void NoteLevelLoad();

void ResetApplication();
bool QuitRequested();
// Sets the quit flag and keeps the exit code of an earlier request.
void RequestQuit();
// Forgets the preferences read so far, unsaved changes included (Player::Reset()).
void ResetPlayerPrefs();
// The shut-down's save: only when something changed since the last save.
void SavePlayerPrefsIfChanged();
void ResetScreen();
void EndFrameInput();

template <class F>
void RunFixedSteps(F&& step) {
  while (TakeFixedStep()) {
    SetInFixedStep(true);
    step();
    SetInFixedStep(false);
  }
}

// Access to engine-private members for the engine's own sources.
struct EngineAccess {
  static bool& destroying(Object& o) { return o.destroying_; }
  static bool& destroyed(Object& o) { return o.destroyed_; }
  static bool& pending(Object& o) { return o.pendingDestroy_; }
  static void DestroyNow(Object& o) { o.DestroyNow(); }
  static void SetGameObject(Component& c, GameObject* go) { c.gameObject_ = go; }
  static int& sceneOf(GameObject& go) { return go.scene_; }
  static std::vector<std::shared_ptr<Transform>>& children(Transform& t) { return t.children_; }
  static Transform*& parent(Transform& t) { return t.parent_; }
  static void RefreshHierarchy(GameObject& go) { go.RefreshHierarchy(); }
  static std::vector<GameObject*> PreOrder(const GameObject& go) { return go.HierarchyPreOrder(true); }

  static bool& started(ScriptComponent& s) { return s.started_; }
  static bool& startQueued(ScriptComponent& s) { return s.startQueued_; }
  static bool enabledDelivered(const ScriptComponent& s) { return s.enabledDelivered_; }
  static void StepRoutines(ScriptComponent& s, bool endOfFrame) { s.StepRoutines(endOfFrame); }
  static void Complete(AsyncOperation& op) { op.Complete(); }
  static void SetProgress(AsyncOperation& op, float p) { op.progress_ = p; }
};

// Destroys `o` now unless it is already being destroyed.  Keeps it alive meanwhile.
void DestroyOnce(Object& o);

}  // namespace kvl::engine
