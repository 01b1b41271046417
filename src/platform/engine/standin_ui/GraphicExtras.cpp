#include "platform/engine/standin_ui/GraphicExtras.h"

#include <unordered_map>

namespace kvl::engine::ui {

namespace {

struct Extras {
  std::weak_ptr<const Object> owner;
  std::shared_ptr<Material> material;
};

std::unordered_map<const Object*, Extras>& Store() {
  static std::unordered_map<const Object*, Extras> store;
  return store;
}

// Entries of objects that are gone are dropped now and then, so the store stays small.
void Prune() {
  static std::size_t next = 64;
  auto& s = Store();
  if (s.size() < next) return;
  std::erase_if(s, [](const auto& kv) { return kv.second.owner.expired(); });
  next = std::max<std::size_t>(64, s.size() * 2);
}

// The entry of a live object; an address reused by a new object starts afresh.
Extras& For(const Object& o) {
  Prune();
  Extras& e = Store()[&o];
  auto owner = e.owner.lock();
  if (owner.get() != &o) e = Extras{o.weak_from_this(), nullptr};
  return e;
}

const Extras* Find(const Object& o) {
  auto it = Store().find(&o);
  if (it == Store().end() || it->second.owner.lock().get() != &o) return nullptr;
  return &it->second;
}

}  // namespace

std::shared_ptr<Material> GetMaterial(const Graphic& g) {
  const Extras* e = Find(g);
  return e ? e->material : nullptr;
}

void SetMaterial(const Graphic& g, std::shared_ptr<Material> material) { For(g).material = std::move(material); }

std::shared_ptr<Material> GetSharedMaterial(const Component& renderer) {
  const Extras* e = Find(renderer);
  return e ? e->material : nullptr;
}

void SetSharedMaterial(const Component& renderer, std::shared_ptr<Material> material) {
  For(renderer).material = std::move(material);
}

std::shared_ptr<Material> GetOwnMaterial(const Component& renderer) {
  return Material::InstanceFor(For(renderer).material, renderer.GetInstanceID());
}

}  // namespace kvl::engine::ui
