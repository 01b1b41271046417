#pragma once
// Root of the objects that are destroyed explicitly while others may still hold them
// (the engine's objects): a destroyed object stays in memory but reads as absent.  The
// binding layer knows objects by this root alone: a destroyed one reads as nil to
// scripts, and classes derived from it convert into each other through it.
namespace kvl::base {

class LiveObject {
 public:
  virtual ~LiveObject() = default;

  bool IsDestroyed() const { return destroyed_; }
  // Non-null and not destroyed.
  static bool IsAlive(const LiveObject* obj) { return obj && !obj->destroyed_; }

 protected:
  bool destroyed_ = false;  // set once by the owner's destruction, never cleared
};

}  // namespace kvl::base
