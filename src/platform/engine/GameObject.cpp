/*
 * Builds scene objects, enters them in the world and looks them up again. Creation makes the
 * Transform the first component and registers the object twice, as a raw pointer among the active
 * scene's roots and as a shared pointer in the world's object list. A change of the active switch
 * travels down the hierarchy as EngineRefresh calls. Destruction takes the other components, then
 * the children, then the Transform. The searches walk the world's live objects and differ in the
 * filters they apply.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/Internal.h"
#include "platform/engine/RectTransform.h"

namespace kvl::engine {

namespace {

// An object whose scene handle no longer resolves counts as not loaded.
bool InLoadedScene(GameObject& go) {
  SceneData* s = TheWorld().FindScene(EngineAccess::sceneOf(go));
  return s && s->loaded;
}

bool Findable(GameObject& go) { return !go.IsBeingDestroyed() && go.activeInHierarchy() && InLoadedScene(go); }

// The result shares ownership with the existing shared pointers instead of starting a second count
// on the same object.
std::shared_ptr<GameObject> Shared(GameObject* go) {
  return go ? std::static_pointer_cast<GameObject>(go->shared_from_this()) : nullptr;
}

// "/a/b/c" loses its leading slash and splits into head "a", matched against root objects, and
// rest "b/c", which Transform::Find resolves below that root. With "a/" the rest is empty and the
// root itself is the hit.
std::shared_ptr<GameObject> FindByPath(std::string_view path) {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  for (const auto& go : TheWorld().LiveObjects()) {
    if (go->transform().parentRaw() || go->name() != head || !InLoadedScene(*go)) continue;
    GameObject* hit = go.get();
    if (!rest.empty()) {
      auto t = go->transform().Find(rest);
      hit = t ? t->gameObjectRaw() : nullptr;
    }
    // A missing or inactive hit does not end the search, because a later root of the same name may
    // still hold the path.
    if (hit && Findable(*hit)) return Shared(hit);
  }
  return nullptr;
}

}  // namespace

GameObject::GameObject(std::string name) : Object(std::move(name)) {}
GameObject::~GameObject() = default;

std::shared_ptr<GameObject> GameObject::Create(std::string name) {
  return CreateWith(std::move(name), std::shared_ptr<Transform>(new Transform()));
}

std::shared_ptr<GameObject> GameObject::CreateUI(std::string name) {
  return CreateWith(std::move(name), std::shared_ptr<RectTransform>(new RectTransform()));
}

std::shared_ptr<GameObject> GameObject::CreateWith(std::string name, std::shared_ptr<Transform> transform) {
  std::shared_ptr<GameObject> go(new GameObject(std::move(name)));
  go->transform_ = std::move(transform);
  // The Transform gets a plain back pointer; a shared one would form a cycle with transform_ and
  // keep both alive.
  go->transform_->gameObject_ = go.get();
  go->components_.push_back(go->transform_);
  World& w = TheWorld();
  go->scene_ = w.activeScene;
  // The new object has no parent, so it must be listed as a root. The active scene's handle has to
  // resolve at this point.
  w.FindScene(w.activeScene)->roots.push_back(go.get());
  w.objects.push_back(go);
  return go;
}

void GameObject::CheckCanAdd() const {
  if (IsBeingDestroyed())
    throw std::logic_error("cannot add a component to " + name() + ": the object is destroyed");
}

std::shared_ptr<Component> GameObject::AddComponentMadeBy(const std::function<std::shared_ptr<Component>()>& make) {
  CheckCanAdd();
  std::shared_ptr<Component> c = make();
  // A component that already has an object would end up in two component lists, and a second
  // Transform would be at odds with transform_.
  if (!c || c->gameObjectRaw() || dynamic_cast<const Transform*>(c.get()))
    throw std::logic_error("cannot add a component to " + name() + ": not a new component");
  Attach(c);
  return c;
}

// EngineAttached comes last, so that callbacks it runs already see the component's object and can
// find the component through GetComponent.
void GameObject::Attach(std::shared_ptr<Component> c) {
  c->gameObject_ = this;
  components_.push_back(c);
  c->EngineAttached();
}

void GameObject::RemoveComponent(const Component* c) {
  std::erase_if(components_, [c](const auto& p) { return p.get() == c; });
}

const GameObject* GameObject::ParentObject() const {
  Transform* p = transform_ ? transform_->parentRaw() : nullptr;
  return p ? p->gameObjectRaw() : nullptr;
}

// One switched-off ancestor is enough: a child with activeSelf_ true under an inactive parent
// reads as inactive.
bool GameObject::activeInHierarchy() const {
  if (IsDestroyed()) return false;
  for (const GameObject* o = this; o; o = o->ParentObject())
    if (!o->activeSelf_) return false;
  return true;
}

// Setting the value it already has triggers no refresh. The switch changes before the refresh, so
// components see the new state.
void GameObject::SetActive(bool value) {
  if (activeSelf_ == value || IsBeingDestroyed()) return;
  activeSelf_ = value;
  RefreshHierarchy();
}

// Callbacks may add or remove components and children or drop the last outside reference, so the
// loops run over copies and `keep` holds the object. The children are copied only after the
// components have run, which takes in changes those made.
void GameObject::RefreshHierarchy() {
  auto keep = shared_from_this();
  auto comps = components_;
  for (const auto& c : comps) c->EngineRefresh();
  auto kids = transform_->children_;
  for (const auto& k : kids)
    if (GameObject* go = k->gameObjectRaw()) go->RefreshHierarchy();
}

// Children are pushed in reverse so that the first is popped first: with children A (holding A1)
// and B, the order is this, A, A1, B. Skipping an inactive object also skips its descendants,
// which are inactive with it.
std::vector<GameObject*> GameObject::HierarchyPreOrder(bool includeInactive) const {
  std::vector<GameObject*> out;
  std::vector<const GameObject*> stack{this};
  while (!stack.empty()) {
    const GameObject* o = stack.back();
    stack.pop_back();
    if (!includeInactive && !o->activeInHierarchy()) continue;
    out.push_back(const_cast<GameObject*>(o));
    const auto& kids = o->transform_->children_;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      if (GameObject* go = (*it)->gameObjectRaw()) stack.push_back(go);
  }
  return out;
}

void GameObject::set_layer(int layer) {
  if (layer < 0 || layer > 31) throw std::out_of_range("layer " + std::to_string(layer) + " is outside 0..31");
  layer_ = layer;
}

Scene GameObject::scene() const {
  SceneData* s = TheWorld().FindScene(scene_);
  return s ? s->handleValue() : Scene();
}

void GameObject::DestroyNow() {
  // Own components first (the Transform last), then the children, then unlinking.
  auto comps = components_;
  for (const auto& c : comps)
    if (c != transform_) DestroyOnce(*c);
  // Destroying a child unlinks its Transform from this one, so the loop needs a copy of the list.
  auto kids = transform_->children_;
  for (const auto& k : kids)
    if (GameObject* go = k->gameObjectRaw()) DestroyOnce(*go);
  DestroyOnce(*transform_);  // unlinks from the parent or the scene roots
  // Only the list is emptied. transform_ stays set, so transform() remains valid to call on a
  // destroyed object.
  components_.clear();
  TheWorld().objectsDirty = true;
  Object::DestroyNow();
}

std::vector<std::shared_ptr<GameObject>> GameObject::FindAll(bool includeInactive) {
  std::vector<std::shared_ptr<GameObject>> out;
  for (const auto& go : TheWorld().LiveObjects())
    if (!go->IsBeingDestroyed() && InLoadedScene(*go) && (includeInactive || go->activeInHierarchy())) out.push_back(go);
  return out;
}

std::shared_ptr<GameObject> GameObject::Find(std::string_view name) {
  // Any slash selects the path search, so a root object whose own name contains one cannot be
  // matched.
  if (name.find('/') != std::string_view::npos) return FindByPath(name);
  for (const auto& go : TheWorld().LiveObjects())
    if (go->name() == name && Findable(*go)) return go;
  return nullptr;
}

std::vector<std::shared_ptr<GameObject>> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<std::shared_ptr<GameObject>> out;
  for (const auto& go : TheWorld().LiveObjects())
    if (go->tag_ == tag && Findable(*go)) out.push_back(go);
  return out;
}

std::shared_ptr<GameObject> GameObject::FindWithTag(std::string_view tag) {
  for (const auto& go : TheWorld().LiveObjects())
    if (go->tag_ == tag && Findable(*go)) return go;
  return nullptr;
}

}  // namespace kvl::engine

