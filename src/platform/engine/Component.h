#pragma once
// Components: parts of a scene object.  Behaviour adds the enabled switch; ScriptComponent
// is the base of every scripted component and receives the engine callbacks.
//
// Life of a ScriptComponent (all callbacks are no-ops by default):
//   Awake       once, inside AddComponent when the object is active in the hierarchy,
//               otherwise when the object first becomes active.
//   OnEnable    each time it becomes active and enabled (right after Awake the first time).
//   Start       once, in the Start step of the first frame that begins after it became
//               active and enabled (components made during a frame's Start step or later
//               start in the next frame).  A component waiting for Start is re-queued
//               when it is enabled again.
//   FixedUpdate / Update / LateUpdate   each frame, once started, while active and enabled.
//   OnDisable   each time it stops being active and enabled, and before OnDestroy.
//   OnDestroy   once, on destruction, if it had awoken.
//   OnApplicationPause/Focus  to active and enabled components when the player raises them.
//   OnApplicationQuit         once to every awoken, live component when the player quits.
//   OnMouseDown/OnMouseUp     press and release of the left mouse button on the object's
//                             collider (Physics.h), before FixedUpdate.
//   OnBecameVisible/OnBecameInvisible  its object's Renderer changed visibility (Renderer.h),
//                             in the render step.
//   Reset       editor only: restore the defaults; the player never calls it (EditorReset).
// The input and visibility callbacks go to awoken, active and enabled components only.
// A failure escaping a callback becomes an Exception line in the engine log and the
// frame goes on with the next component.
//
// Routines: StartRoutine(step) calls step() once per frame in the routine step (after
// Update), beginning with the first routine step after the call, until step() returns
// false, throws (logged as an Exception) or is stopped.  End-of-frame routines run after
// the render step.  Routines pause while the component is not active and enabled and
// stop when it is destroyed.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Object.h"

namespace kvl::engine {

class GameObject;
class Transform;

class Component : public Object {
 public:
  using AbstractComponent = Component;  // a base: scripts cannot add it by type
  const char* TypeName() const override { return "Component"; }
  // A component's name is its object's name.
  const std::string& name() const override;
  void set_name(std::string name) override;

  // Null once the component is destroyed.
  std::shared_ptr<GameObject> gameObject() const;
  GameObject* gameObjectRaw() const { return gameObject_; }
  // Throws std::logic_error once the component is destroyed.
  Transform& transform() const;
  std::shared_ptr<Transform> transform_ptr() const;
  // The object's tag ("" once destroyed).
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const { return this->tag() == tag; }

 protected:
  Component() = default;
  void DestroyNow() override;

 protected:
  // Engine notifications: joined an object; enabled or activeInHierarchy may have changed.
  virtual void EngineAttached() {}
  virtual void EngineRefresh() {}

 private:
  friend class GameObject;
  friend struct EngineAccess;
  GameObject* gameObject_ = nullptr;
  std::string detachedName_;  // name kept for ToString() after destruction
};

class Behaviour : public Component {
 public:
  using AbstractComponent = Behaviour;  // a base: scripts cannot add it by type
  const char* TypeName() const override { return "Behaviour"; }
  bool enabled() const { return enabled_; }
  void set_enabled(bool value);
  // Enabled, not destroyed, and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

 private:
  bool enabled_ = true;
};

struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

class ScriptComponent : public Behaviour {
 public:
  using AbstractComponent = ScriptComponent;  // a base: scripts cannot add it by type
  using RoutineStep = std::function<bool()>;

  ScriptComponent();
  ~ScriptComponent() override;
  // The dynamic class name without namespaces; subclasses may override.
  const char* TypeName() const override;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationFocus(bool focused) {}
  virtual void OnApplicationQuit() {}
  virtual void OnMouseDown() {}
  virtual void OnMouseUp() {}
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}
  virtual void Reset() {}

  // Throws std::invalid_argument for an empty step and std::logic_error once destroyed.
  RoutineHandle StartRoutine(RoutineStep step);
  RoutineHandle StartEndOfFrameRoutine(RoutineStep step);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineHandle handle) const;

  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

  // Live script components in creation order (a snapshot).  Forwarders of further engine
  // events walk this list and call through InvokeCallback().
  static std::vector<std::shared_ptr<ScriptComponent>> Live();
  // Awoken, active, enabled and not on its way out: may receive input and visibility events.
  bool ReceivesEvents() const;
  // Calls `fn(component)` through InvokeCallback(callback) for each script component of
  // `go` that ReceivesEvents(), in component order.
  static void SendToObject(GameObject& go, const char* callback,
                           const std::function<void(ScriptComponent&)>& fn);

 protected:
  void DestroyNow() override;
  void EngineAttached() override;
  void EngineRefresh() override;

 private:
  friend struct EngineAccess;
  struct Routine;
  RoutineHandle AddRoutine(RoutineStep step, bool endOfFrame);
  void StepRoutines(bool endOfFrame);

  std::vector<std::shared_ptr<Routine>> routines_;
  bool awoken_ = false;
  bool enabledDelivered_ = false;  // OnEnable delivered and not yet matched by OnDisable
  bool started_ = false;
  bool startQueued_ = false;
};

namespace detail {
void ReportCallbackFailure(const std::exception* e);
}

// Runs `fn` as the engine callback `callback` of `self`: log lines written meanwhile
// carry "at <TypeName>.<callback>" as stack trace, and a failure escaping `fn` becomes an
// Exception line.  Returns false when `fn` failed.
template <class F>
bool InvokeCallback(const Object& self, const char* callback, F&& fn) noexcept {
  CallbackScope scope(self.TypeName(), callback);
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    detail::ReportCallbackFailure(&e);
  } catch (...) {
    detail::ReportCallbackFailure(nullptr);
  }
  return false;
}

// Editor hook: runs `c.Reset()` as the engine callback "Reset".
void EditorReset(ScriptComponent& c);

}  // namespace kvl::engine
