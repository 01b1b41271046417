#pragma once
// Root of every engine object: scene objects, components and assets.  The destroyed flag
// is the base::LiveObject root's, which the binding layer reads.
//
// Destruction: an object is destroyed explicitly.  A destroyed object stays in memory
// while anything references it, but reads as absent: IsAlive() is false, ToString() is
// "null", a component's gameObject() is null and a scene object has no components.
//
// Destroy() while the player runs a frame step is deferred to the end of that step (so
// a callback can destroy the object it runs on, or a script can destroy the object whose
// script is running, without pulling the state out from under itself).  Until then the
// object still reads as alive but gets no further frame callbacks.  Outside a frame step
// (set-up code, tests) Destroy() acts at once.  DestroyImmediate() always acts at once.
#include <atomic>
#include <memory>
#include <string>

#include "platform/base/LiveObject.h"

namespace kvl::engine {

class Object : public base::LiveObject, public std::enable_shared_from_this<Object> {
 public:
  Object();
  explicit Object(std::string name);
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  // Unique, nonzero and never reused within the process.
  int GetInstanceID() const { return instanceId_; }
  virtual const std::string& name() const { return name_; }
  virtual void set_name(std::string name) { name_ = std::move(name); }
  virtual const char* TypeName() const { return "Object"; }
  // "name (TypeName)", or "null" once destroyed.
  std::string ToString() const;

  // Destroy() was called and the object waits for the end of the current frame step.
  bool IsPendingDestroy() const { return pendingDestroy_; }
  // Destruction has begun (OnDisable/OnDestroy may be running) or is done.
  bool IsBeingDestroyed() const { return destroying_ || destroyed_; }

  static void Destroy(const std::shared_ptr<Object>& obj);
  // Destroy once `delaySeconds` of game time have passed (checked after each frame's Update).
  static void Destroy(const std::shared_ptr<Object>& obj, float delaySeconds);
  static void DestroyImmediate(const std::shared_ptr<Object>& obj);
  // Non-null and not destroyed.
  static bool IsAlive(const Object* obj) { return obj && !obj->destroyed_; }
  template <class T>
  static bool IsAlive(const std::shared_ptr<T>& obj) { return IsAlive(obj.get()); }
  // Keeps the object's whole hierarchy (from its root) across scene loads; a component
  // keeps its scene object.  Objects that are not in a scene are unaffected.
  static void DontDestroyOnLoad(const std::shared_ptr<Object>& obj);

 protected:
  // The actual destruction: callbacks, unlinking, marking.  Subclasses extend it and
  // call the base last.  The engine runs it at most once per object.
  virtual void DestroyNow();

 private:
  friend struct EngineAccess;
  const int instanceId_;
  std::string name_;
  bool destroying_ = false;
  bool pendingDestroy_ = false;
};

}  // namespace kvl::engine
