/*
 * Hands out instance ids and carries out destruction. Destroy either acts at once or, during a
 * frame step, marks the object and queues it in the World. Immediate destruction goes through
 * DestroyOnce, which sets the state flags around the virtual DestroyNow. DontDestroyOnLoad moves a
 * whole hierarchy to the scene that survives loads.
 */
#include "platform/engine/Object.h"

#include <atomic>

#include "platform/engine/Debug.h"
#include "platform/engine/Internal.h"

namespace kvl::engine {

namespace {

int NextInstanceId() {
  static std::atomic<int> next{1};
  int id = next.fetch_add(1);
  return id != 0 ? id : next.fetch_add(1);
}

// The Transform goes with its object only.
bool RefuseTransform(Object& obj) {
  // Returns true when refused. A Transform with no object, or whose object is already being
  // destroyed, is let through.
  auto* t = dynamic_cast<Transform*>(&obj);
  if (!t || !t->gameObjectRaw() || t->gameObjectRaw()->IsBeingDestroyed()) return false;
  Debug::LogError("Destroying the Transform of " + t->name() + " is not permitted; destroy the object instead");
  return true;
}

// Deferred destruction: the object and everything that goes with it stop receiving frame
// callbacks now.
void MarkPending(Object& obj) {
  // Marks the whole subtree, though Destroy queues just the top object. A later Destroy on a
  // marked child or component returns early.
  EngineAccess::pending(obj) = true;
  auto* go = dynamic_cast<GameObject*>(&obj);
  if (!go) return;
  for (const auto& c : go->components()) EngineAccess::pending(*c) = true;
  for (const auto& child : EngineAccess::children(go->transform()))
    if (GameObject* cgo = child->gameObjectRaw()) MarkPending(*cgo);
}

}  // namespace

Object::Object() : instanceId_(NextInstanceId()) {}
Object::Object(std::string name) : instanceId_(NextInstanceId()), name_(std::move(name)) {}
Object::~Object() = default;

std::string Object::ToString() const {
  if (destroyed_) return "null";
  return name() + " (" + TypeName() + ")";
}

void Object::DestroyNow() { destroyed_ = true; }

void DestroyOnce(Object& o) {
  if (EngineAccess::destroyed(o) || EngineAccess::destroying(o)) return;
  // Holds a reference so the object outlives its own teardown even if a callback drops the last
  // other one.
  auto keep = o.shared_from_this();
  // Set before DestroyNow so that a nested call for the same object returns at the check above.
  EngineAccess::destroying(o) = true;
  EngineAccess::DestroyNow(o);
  EngineAccess::destroyed(o) = true;
  EngineAccess::pending(o) = false;
}

void Object::Destroy(const std::shared_ptr<Object>& obj) {
  // RefuseTransform comes last because it needs a non-null object and logs; a Transform already
  // pending with its object causes no error message.
  if (!obj || obj->IsBeingDestroyed() || obj->pendingDestroy_ || RefuseTransform(*obj)) return;
  World& w = TheWorld();
  if (!w.inStep) return DestroyOnce(*obj);
  MarkPending(*obj);
  w.pendingDestroy.push_back(obj);
}

void Object::Destroy(const std::shared_ptr<Object>& obj, float delaySeconds) {
  // Written as a negation so that NaN, like zero and negative delays, takes the undelayed path.
  if (!(delaySeconds > 0)) return Destroy(obj);
  if (!obj || obj->IsBeingDestroyed()) return;
  TheWorld().delayed.push_back({obj, Time::time() + static_cast<double>(delaySeconds)});
}

void Object::DestroyImmediate(const std::shared_ptr<Object>& obj) {
  // Pending objects are not turned away here, so one waiting for the end of the step can still be
  // destroyed now.
  if (!obj || RefuseTransform(*obj)) return;
  DestroyOnce(*obj);
}

void Object::DontDestroyOnLoad(const std::shared_ptr<Object>& obj) {
  GameObject* go = dynamic_cast<GameObject*>(obj.get());
  if (auto* c = dynamic_cast<Component*>(obj.get())) go = c->gameObjectRaw();
  if (!go || go->IsBeingDestroyed()) return;
  Transform& root = go->transform().root();
  World& w = TheWorld();
  GameObject& top = *root.gameObjectRaw();
  // Stops a second call from listing the same root twice.
  if (EngineAccess::sceneOf(top) == w.dontDestroyScene) return;
  if (SceneData* from = w.FindScene(EngineAccess::sceneOf(top))) std::erase(from->roots, &top);
  w.FindScene(w.dontDestroyScene)->roots.push_back(&top);
  // The scene is recorded per object, so each one below the root is changed too, not just the
  // root's list entry.
  for (GameObject* o : EngineAccess::PreOrder(top)) EngineAccess::sceneOf(*o) = w.dontDestroyScene;
}

}  // namespace kvl::engine
