/*
 * Builds the texture, hidden camera and material instance a planar reflection needs, and runs its
 * render with culling inverted; AfterUpdateHook ties the repeated work to the current player.
 */
#include "scene/ReflectionSupport.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Graphics.h"
#include "platform/engine/MeshRenderers.h"
#include "platform/engine/Transform.h"

namespace kvl::reflection {

using namespace kvl::engine;

std::shared_ptr<RenderTexture> MakeTexture(int width, int height) {
  auto texture = std::make_shared<RenderTexture>(width, height, 0);
  texture->wrapMode = TextureWrapMode::Clamp;
  texture->isPowerOfTwo = true;
  return texture;
}

std::shared_ptr<Camera> MakeHiddenCamera(const std::string& name, Transform& parent) {
  auto go = GameObject::Create(name);
  auto cam = go->AddComponent<Camera>();
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->depth = -1;
  cam->set_enabled(false);
  go->transform().SetParent(parent.transform_ptr(), false);
  return cam;
}

std::shared_ptr<Material> OwnMaterial(const Component& self) {
  GameObject* go = self.gameObjectRaw();
  auto renderer = go ? go->GetComponent<MeshRenderer>() : nullptr;
  return renderer ? Material::InstanceFor(renderer->sharedMaterial, renderer->GetInstanceID()) : nullptr;
}

void RenderInverted(Camera& cam) {
  // The reset sits in a destructor so that it also runs when Render throws. It sets false rather
  // than the earlier value, so calls must not be nested.
  struct Restore {
    ~Restore() { Graphics::set_invertCulling(false); }
  } restore;
  Graphics::set_invertCulling(true);
  cam.Render();
}

void AfterUpdateHook::Add(std::function<void()> fn) {
  // Dropping the old hook first keeps at most one per object; a second Add replaces the first.
  Remove();
  player_ = Player::Current();
  if (player_) id_ = player_->AddRenderHook(std::move(fn));
}

void AfterUpdateHook::Remove() {
  // A player that has gone took its hooks with it.
  if (player_ && player_ == Player::Current()) player_->RemoveRenderHook(id_);
  // Cleared so that a repeated Remove, such as the destructor's after an explicit one, does
  // nothing.
  player_ = nullptr;
  id_ = 0;
}

}  // namespace kvl::reflection
