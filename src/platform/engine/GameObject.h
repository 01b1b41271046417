#pragma once
// A scene object: a name, a tag, a layer, an active switch, a Transform and components.
// Objects are owned by the engine's scene registry from Create() until destruction.
// Destroying an object destroys its components (OnDisable, then OnDestroy) and, after
// its own components, its children.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"

namespace kvl::engine {

class Transform;

class GameObject : public Object {
 public:
  // Makes a new, active root object in the active scene.
  static std::shared_ptr<GameObject> Create(std::string name = "New Game Object");
  // The same, for an interface element: its Transform is a RectTransform.
  static std::shared_ptr<GameObject> CreateUI(std::string name = "New Game Object");
  ~GameObject() override;
  const char* TypeName() const override { return "GameObject"; }

  // The Transform lives as long as the object; after destruction it reads as destroyed.
  Transform& transform() const { return *transform_; }
  std::shared_ptr<Transform> transform_ptr() const { return transform_; }

  // Constructs T(args...), attaches it and runs Awake/OnEnable when the object is active.
  // Throws std::logic_error on a destroyed object.
  template <class T, class... A>
  std::shared_ptr<T> AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    static_assert(!std::is_base_of_v<Transform, T>, "every object already has its Transform (CreateUI for a RectTransform)");
    CheckCanAdd();
    auto c = std::make_shared<T>(std::forward<A>(args)...);
    Attach(c);
    return c;
  }
  // The same for a component of a class known only at run time (what scripts add):
  // `make` runs only when the object can take a component, and must give a new
  // component attached nowhere that is not a Transform (std::logic_error otherwise).
  std::shared_ptr<Component> AddComponentMadeBy(const std::function<std::shared_ptr<Component>()>& make);
  template <class T>
  std::shared_ptr<T> GetComponent() const {
    for (const auto& c : components_)
      if (auto t = std::dynamic_pointer_cast<T>(c)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<std::shared_ptr<T>> GetComponents() const {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& c : components_)
      if (auto t = std::dynamic_pointer_cast<T>(c)) out.push_back(std::move(t));
    return out;
  }
  // This object first, then its descendants depth-first; inactive objects are skipped
  // unless includeInactive.
  template <class T>
  std::shared_ptr<T> GetComponentInChildren(bool includeInactive = false) const {
    for (GameObject* o : HierarchyPreOrder(includeInactive))
      if (auto t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<std::shared_ptr<T>> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<std::shared_ptr<T>> out;
    for (GameObject* o : HierarchyPreOrder(includeInactive))
      for (auto& t : o->GetComponents<T>()) out.push_back(std::move(t));
    return out;
  }
  // This object first, then its ancestors.
  template <class T>
  std::shared_ptr<T> GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->ParentObject())
      if (auto t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  // All components, the Transform first.
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  // Drives Awake/OnEnable/OnDisable of the components of this object and its children.
  void SetActive(bool value);

  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  // Throws std::out_of_range outside 0..31.
  void set_layer(int layer);

  // The scene the object belongs to (the "DontDestroyOnLoad" scene for survivors).
  Scene scene() const;

  // First active object in a loaded scene with this name, in creation order.  A name
  // with "/" is a path from a root object ("a/b/c"; a leading "/" is allowed).
  static std::shared_ptr<GameObject> Find(std::string_view name);
  // Active objects in loaded scenes with this tag, in creation order.
  static std::vector<std::shared_ptr<GameObject>> FindGameObjectsWithTag(std::string_view tag);
  static std::shared_ptr<GameObject> FindWithTag(std::string_view tag);
  // Objects in loaded scenes that are not being destroyed, in creation order; those not
  // active in the hierarchy only with includeInactive.
  static std::vector<std::shared_ptr<GameObject>> FindAll(bool includeInactive = false);

 protected:
  explicit GameObject(std::string name);
  void DestroyNow() override;

 private:
  friend class Component;
  friend class Transform;
  friend struct EngineAccess;
  static std::shared_ptr<GameObject> CreateWith(std::string name, std::shared_ptr<Transform> transform);
  void CheckCanAdd() const;
  void Attach(std::shared_ptr<Component> c);
  void RefreshHierarchy();
  void RemoveComponent(const Component* c);
  const GameObject* ParentObject() const;
  std::vector<GameObject*> HierarchyPreOrder(bool includeInactive) const;

  std::shared_ptr<Transform> transform_;
  std::vector<std::shared_ptr<Component>> components_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  int scene_ = 0;  // scene handle
  bool activeSelf_ = true;
  bool destroying_ = false;
};

}  // namespace kvl::engine
