#pragma once
// A handle of a loaded (or once loaded) scene.  Cheap to copy; name and build index are
// fixed at load, isLoaded() and the roots are asked of the engine.
#include <memory>
#include <string>
#include <vector>

namespace kvl::engine {

class GameObject;

class Scene {
 public:
  Scene() = default;
  Scene(int handle, int buildIndex, std::string name)
      : handle_(handle), buildIndex_(buildIndex), name_(std::move(name)) {}

  int handle() const { return handle_; }
  int buildIndex() const { return buildIndex_; }  // -1 for scenes made without a build entry
  const std::string& name() const { return name_; }
  bool IsValid() const { return handle_ != 0; }
  bool isLoaded() const;
  int rootCount() const;
  // Root objects in sibling order; empty once unloaded.
  std::vector<std::shared_ptr<GameObject>> GetRootGameObjects() const;

  friend bool operator==(const Scene& a, const Scene& b) { return a.handle_ == b.handle_; }

 private:
  int handle_ = 0;
  int buildIndex_ = -1;
  std::string name_;
};

}  // namespace kvl::engine
