#include <algorithm>
#include <stdexcept>

#include "platform/engine/Debug.h"
#include "platform/engine/Internal.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"

namespace kvl::engine {

namespace {

// Never destroyed at exit: objects left over then are not torn down behind the back of
// the statics their destructors may use.
std::unique_ptr<World>& WorldSlot() {
  static auto* w = new std::unique_ptr<World>(std::make_unique<World>());
  return *w;
}

template <class V>
const V& Compact(V& v, bool& dirty) {
  if (dirty) {
    std::erase_if(v, [](const auto& p) { return p->IsDestroyed(); });
    dirty = false;
  }
  return v;
}

// OnDestroy may make new objects; give up after a bound instead of looping forever.
void DestroyEverything(World& w) {
  for (int round = 0; round < 64 && !w.LiveObjects().empty(); ++round) {
    auto all = w.objects;
    for (const auto& go : all) DestroyOnce(*go);
  }
}

}  // namespace

World::World() {
  dontDestroyScene = NewScene(-1, "DontDestroyOnLoad").handle;
  activeScene = NewScene(-1, "").handle;
}

World& TheWorld() { return *WorldSlot(); }

void ResetWorld() {
  World& w = TheWorld();
  w.inStep = false;
  FlushPendingDestroys();
  DestroyEverything(w);
  WorldSlot() = std::make_unique<World>();
}

SceneData* World::FindScene(int handle) {
  for (auto& s : scenes)
    if (s->handle == handle) return s.get();
  return nullptr;
}

SceneData& World::NewScene(int buildIndex, std::string name) {
  auto s = std::make_unique<SceneData>();
  s->handle = nextSceneHandle++;
  s->buildIndex = buildIndex;
  s->name = std::move(name);
  scenes.push_back(std::move(s));
  return *scenes.back();
}

const std::vector<std::shared_ptr<GameObject>>& World::LiveObjects() { return Compact(objects, objectsDirty); }

const std::vector<std::shared_ptr<ScriptComponent>>& World::LiveScripts() { return Compact(scripts, scriptsDirty); }

void World::DropEmptyUnloadedScenes() {
  std::erase_if(scenes, [](const auto& s) { return !s->loaded && s->roots.empty(); });
}

void FlushPendingDestroys() {
  World& w = TheWorld();
  while (!w.pendingDestroy.empty()) {
    auto batch = std::move(w.pendingDestroy);
    w.pendingDestroy.clear();
    for (const auto& o : batch) DestroyOnce(*o);
  }
  w.DropEmptyUnloadedScenes();
}

void RunDueDelayedDestroys(double now) {
  World& w = TheWorld();
  std::vector<std::shared_ptr<Object>> due;
  std::erase_if(w.delayed, [&](const DelayedDestroy& d) {
    if (d.due > now) return false;
    due.push_back(d.obj);
    return true;
  });
  for (const auto& o : due) Object::Destroy(o);
}

// --- Scene -------------------------------------------------------------------

bool Scene::isLoaded() const {
  SceneData* s = TheWorld().FindScene(handle_);
  return s && s->loaded;
}

int Scene::rootCount() const {
  SceneData* s = TheWorld().FindScene(handle_);
  return s && s->loaded ? static_cast<int>(s->roots.size()) : 0;
}

std::vector<std::shared_ptr<GameObject>> Scene::GetRootGameObjects() const {
  std::vector<std::shared_ptr<GameObject>> out;
  SceneData* s = TheWorld().FindScene(handle_);
  if (!s || !s->loaded) return out;
  for (GameObject* go : s->roots) out.push_back(std::static_pointer_cast<GameObject>(go->shared_from_this()));
  return out;
}

// --- AsyncOperation ----------------------------------------------------------

void AsyncOperation::AddCompletedHook(std::function<void(AsyncOperation&)> hook) {
  if (!hook) return;
  if (done_) {
    hook(*this);
    return;
  }
  completed_.push_back(std::move(hook));
}

void AsyncOperation::Complete() {
  done_ = true;
  progress_ = 1;
  auto hooks = std::move(completed_);
  completed_.clear();
  for (auto& h : hooks) {
    CallbackScope scope("AsyncOperation", "completed");
    try {
      h(*this);
    } catch (const std::exception& e) {
      Debug::LogException(e);
    }
  }
}

// --- SceneManager ------------------------------------------------------------

namespace {

const SceneEntry& EntryOf(int buildIndex) {
  auto& reg = TheWorld().buildScenes;
  auto it = reg.find(buildIndex);
  if (it == reg.end())
    throw std::out_of_range("no scene with build index " + std::to_string(buildIndex) + " is registered");
  return it->second;
}

int IndexOf(std::string_view name) {
  for (const auto& [index, entry] : TheWorld().buildScenes)
    if (entry.name == name) return index;
  throw std::out_of_range("no scene named \"" + std::string(name) + "\" is registered");
}

void RunBuild(const SceneEntry& entry) {
  CallbackScope scope("SceneManager", "LoadScene");
  try {
    entry.build();
  } catch (const std::exception& e) {
    Debug::LogException(e);
  }
}

void RunSceneLoadedHooks(const Scene& scene) {
  auto hooks = TheWorld().sceneLoadedHooks;
  for (const auto& [id, hook] : hooks) {
    CallbackScope scope("SceneManager", "sceneLoaded");
    try {
      hook(scene);
    } catch (const std::exception& e) {
      Debug::LogException(e);
    }
  }
}

// The new scene becomes active before the old objects go, so objects made by their
// OnDestroy land in the new scene.  Inside a frame step the old objects go at the end of
// the step unless flushOld asks for them to go before the build.
void LoadNow(int buildIndex, bool flushOld) {
  SceneEntry entry = EntryOf(buildIndex);  // copy: the build may re-register scenes
  World& w = TheWorld();
  std::vector<GameObject*> doomed;
  for (auto& s : w.scenes) {
    if (s->handle == w.dontDestroyScene || !s->loaded) continue;
    s->loaded = false;
    doomed.insert(doomed.end(), s->roots.begin(), s->roots.end());
  }
  SceneData& fresh = w.NewScene(buildIndex, entry.name);
  w.activeScene = fresh.handle;
  const Scene scene = fresh.handleValue();
  std::vector<std::shared_ptr<Object>> keep;
  for (GameObject* go : doomed) keep.push_back(go->shared_from_this());
  for (const auto& o : keep) Object::Destroy(o);
  if (flushOld) FlushPendingDestroys();
  w.DropEmptyUnloadedScenes();
  NoteLevelLoad();
  RunBuild(entry);
  RunSceneLoadedHooks(scene);
}

}  // namespace

void CompleteSceneLoads() {
  World& w = TheWorld();
  while (!w.pendingLoads.empty()) {
    PendingLoad next = w.pendingLoads.front();
    if (!next.op->allowSceneActivation) {
      EngineAccess::SetProgress(*next.op, 0.9f);
      return;
    }
    w.pendingLoads.erase(w.pendingLoads.begin());
    try {
      LoadNow(next.buildIndex, true);  // no callback is running: the old scene can go first
    } catch (const std::exception& e) {  // unregistered since the request
      Debug::LogException(e);
    }
    EngineAccess::Complete(*next.op);
  }
}

void SceneManager::RegisterScene(int buildIndex, std::string name, BuildFn build) {
  if (buildIndex < 0) throw std::invalid_argument("scene build index " + std::to_string(buildIndex) + " is negative");
  if (!build) throw std::invalid_argument("scene " + std::to_string(buildIndex) + " has no build function");
  TheWorld().buildScenes[buildIndex] = SceneEntry{std::move(name), std::move(build)};
}

bool SceneManager::HasScene(int buildIndex) { return TheWorld().buildScenes.count(buildIndex) != 0; }

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(TheWorld().buildScenes.size()); }

void SceneManager::LoadScene(int buildIndex) { LoadNow(buildIndex, false); }

void SceneManager::LoadScene(std::string_view name) { LoadNow(IndexOf(name), false); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  EntryOf(buildIndex);  // fail now for an unknown index
  auto op = std::make_shared<AsyncOperation>();
  TheWorld().pendingLoads.push_back({buildIndex, op});
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  return LoadSceneAsync(IndexOf(name));
}

Scene SceneManager::GetActiveScene() {
  World& w = TheWorld();
  SceneData* s = w.FindScene(w.activeScene);
  return s ? s->handleValue() : Scene();
}

int SceneManager::sceneCount() {
  World& w = TheWorld();
  return static_cast<int>(std::count_if(w.scenes.begin(), w.scenes.end(), [&](const auto& s) {
    return s->loaded && s->handle != w.dontDestroyScene;
  }));
}

HookId SceneManager::AddSceneLoadedHook(SceneLoadedHook hook) {
  World& w = TheWorld();
  if (!hook) return 0;
  HookId id = w.nextHookId++;
  w.sceneLoadedHooks.emplace_back(id, std::move(hook));
  return id;
}

void SceneManager::RemoveSceneLoadedHook(HookId id) {
  std::erase_if(TheWorld().sceneLoadedHooks, [id](const auto& h) { return h.first == id; });
}

}  // namespace kvl::engine
