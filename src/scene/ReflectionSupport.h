#pragma once
// Pieces shared by the planar reflection components: their textures, their hidden
// camera, their own material, and the inverted-culling switch around a render.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Camera.h"
#include "platform/engine/Material.h"
#include "platform/engine/Player.h"
#include "platform/engine/RenderTexture.h"

namespace kvl::reflection {

// width x height, no depth buffer, clamped, marked power-of-two.
std::shared_ptr<engine::RenderTexture> MakeTexture(int width, int height);

// A disabled camera (renders only when called) on a new object `name` below `parent`:
// solid-colour clear, depth -1.
std::shared_ptr<engine::Camera> MakeHiddenCamera(const std::string& name, engine::Transform& parent);

// The instance of the material of the object's own mesh renderer, or null.
std::shared_ptr<engine::Material> OwnMaterial(const engine::Component& self);

// Renders `cam` into its target with the faces culled the other way; the switch is back
// off afterwards, also when the render fails.
void RenderInverted(engine::Camera& cam);

// A render hook of the current player, removed when this goes.
class AfterUpdateHook {
 public:
  AfterUpdateHook() = default;
  AfterUpdateHook(const AfterUpdateHook&) = delete;
  AfterUpdateHook& operator=(const AfterUpdateHook&) = delete;
  ~AfterUpdateHook() { Remove(); }
  // Needs a running player; without one nothing is added.
  void Add(std::function<void()> fn);
  void Remove();

 private:
  engine::Player* player_ = nullptr;
  engine::HookId id_ = 0;
};

}  // namespace kvl::reflection
