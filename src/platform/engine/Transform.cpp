/*
 * Stores position, rotation and scale relative to the parent and works out world values by walking
 * up the parent chain at each call. A parent holds its children by shared pointer, while parent_
 * is a plain back pointer; parentless objects are listed among their scene's roots. SetParent,
 * SetSiblingIndex and Unlink edit those lists, and an object's list entry and its parent_ must
 * change together, since sibling indexes, lookups and world values depend on them.
 */
#include "platform/engine/Transform.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/GameObject.h"
#include "platform/engine/Internal.h"

namespace kvl::engine {

namespace {

// A zero scale cannot be undone, so that axis comes back as 0 instead of infinity or NaN.
float SafeDiv(float a, float b) { return b == 0 ? 0 : a / b; }
Vector3 SafeDiv(Vector3 a, Vector3 b) { return {SafeDiv(a.x, b.x), SafeDiv(a.y, b.y), SafeDiv(a.z, b.z)}; }

// Null when the object's scene is not found; callers then leave the root list alone.
std::vector<GameObject*>* RootsOf(GameObject& go) {
  SceneData* s = TheWorld().FindScene(EngineAccess::sceneOf(go));
  return s ? &s->roots : nullptr;
}

std::shared_ptr<Transform> SharedT(Transform* t) {
  return t ? std::static_pointer_cast<Transform>(t->shared_from_this()) : nullptr;
}

}  // namespace

std::shared_ptr<Transform> Transform::parent() const { return SharedT(parent_); }

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  // Starts at this transform, so it counts as its own child; SetParent relies on that to refuse a
  // transform as its own parent.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

void Transform::SetParent(const std::shared_ptr<Transform>& parent, bool worldPositionStays) {
  Transform* np = parent.get();
  GameObject* go = gameObjectRaw();
  // Setting the current parent again returns here and so keeps the sibling order.
  if (np == parent_ || !go || go->IsBeingDestroyed()) return;
  if (np && np->IsChildOf(*this))
    throw std::invalid_argument("cannot parent " + name() + " under itself or its own descendant " + np->name());
  if (np && (np->IsBeingDestroyed() || !np->gameObjectRaw()))
    throw std::invalid_argument("cannot parent " + name() + " under a destroyed transform");
  // World values must be read before parent_ changes, because they are computed through the old
  // chain.
  const Vector3 wp = position();
  const Quaternion wr = rotation();
  const Vector3 ws = lossyScale();
  // Held so that erasing the entry in the old parent's list cannot drop the last reference midway.
  auto self = SharedT(this);

  if (parent_) std::erase(parent_->children_, self);
  else if (auto* roots = RootsOf(*go)) std::erase(*roots, go);
  parent_ = np;
  if (np) {
    np->children_.push_back(self);
    // The whole subtree takes the new parent's scene. With no new parent the object keeps its
    // scene and joins the end of its roots.
    int scene = EngineAccess::sceneOf(*np->gameObjectRaw());
    for (GameObject* o : EngineAccess::PreOrder(*go)) EngineAccess::sceneOf(*o) = scene;
  } else if (auto* roots = RootsOf(*go)) {
    roots->push_back(go);
  }
  if (worldPositionStays) {
    // These setters convert through parent_, which by now is the new parent.
    set_position(wp);
    set_rotation(wr);
    // Divided axis by axis: a world scale of 2 under a parent of 4 becomes 0.5. Like lossyScale,
    // this leaves out any skew from rotated, unevenly scaled parents.
    localScale_ = np ? SafeDiv(ws, np->lossyScale()) : ws;
  }
  // Called last, when links, scene and pose are already in their final state.
  go->RefreshHierarchy();
}

std::shared_ptr<Transform> Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount())
    throw std::out_of_range("child index " + std::to_string(index) + " is out of range (childCount " +
                            std::to_string(childCount()) + ")");
  return children_[static_cast<size_t>(index)];
}

std::shared_ptr<Transform> Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (t && !path.empty()) {
    size_t slash = path.find('/');
    // Takes one name off the path per pass: "A/B" finds A among the children, then B among A's.
    // The first match at each level is final, so a second A is not tried when the first has no B.
    // An empty path leaves t at this transform, which gives null.
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    const Transform* next = nullptr;
    for (const auto& c : t->children_)
      if (c->name() == part) {
        next = c.get();
        break;
      }
    t = next;
  }
  return t && t != this ? SharedT(const_cast<Transform*>(t)) : nullptr;
}

void Transform::DetachChildren() {
  // Looping over a copy is needed because SetParent erases each child from children_.
  auto kids = children_;
  for (const auto& k : kids) k->SetParent(nullptr, true);
}

int Transform::GetSiblingIndex() const {
  if (parent_) {
    auto it = std::find_if(parent_->children_.begin(), parent_->children_.end(),
                           [this](const auto& c) { return c.get() == this; });
    return static_cast<int>(it - parent_->children_.begin());
  }
  GameObject* go = gameObjectRaw();
  auto* roots = go ? RootsOf(*go) : nullptr;
  // Zero also stands for a transform with no game object or no known scene.
  if (!roots) return 0;
  return static_cast<int>(std::find(roots->begin(), roots->end(), go) - roots->begin());
}

namespace {
template <class V, class T>
void MoveTo(V& list, const T& item, int index) {
  // The index counts positions after the item is taken out: moving A to 2 in A, B, C, D gives B,
  // C, A, D. Indexes outside the list are clamped to its ends, and an item not in it changes
  // nothing.
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return;
  // Copied before the erase, which invalidates the iterator.
  auto value = *it;
  list.erase(it);
  size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), value);
}
}  // namespace

void Transform::SetSiblingIndex(int index) {
  if (parent_) return MoveTo(parent_->children_, SharedT(this), index);
  GameObject* go = gameObjectRaw();
  if (auto* roots = go ? RootsOf(*go) : nullptr) MoveTo(*roots, go, index);
}

// Relies on the clamp in MoveTo to turn an oversized index into the last place.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Vector3 Transform::LocalPoint(Vector3 p) const {
  // Scales, then rotates, then moves; InverseLocalPoint undoes this in reverse order. Unrotated,
  // with scale 2 and position 5, 3 becomes 11, and (11 - 5) / 2 gives 3 again.
  return localPosition_ + localRotation_ * Vector3::Scale(localScale_, p);
}

Vector3 Transform::InverseLocalPoint(Vector3 p) const {
  return SafeDiv(Quaternion::Inverse(localRotation_) * (p - localPosition_), localScale_);
}

// The local position is a point in the parent's space, so the parent's full chain carries it to
// the world.
Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::set_position(Vector3 p) { localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p; }

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::set_rotation(Quaternion q) {
  // World rotation is parent times local, so the parent's inverse goes on the left. Normalizing
  // stops rounding errors from building up over repeated sets.
  localRotation_ = (parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q).normalized();
}

Vector3 Transform::lossyScale() const {
  // A product per axis, exact only while no rotation mixes unevenly scaled axes.
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  set_position(p);
  set_rotation(q);
}

Vector3 Transform::TransformPoint(Vector3 p) const {
  Vector3 local = LocalPoint(p);
  return parent_ ? parent_->TransformPoint(local) : local;
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
  return InverseLocalPoint(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Vector3 Transform::TransformVector(Vector3 v) const {
  // As in LocalPoint but without the position, so moving a transform does not change its vectors.
  Vector3 local = localRotation_ * Vector3::Scale(localScale_, v);
  return parent_ ? parent_->TransformVector(local) : local;
}

Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  // Parent on the left, so the local matrix is applied to a point first.
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

void Transform::Translate(Vector3 delta, Space relativeTo) {
  set_position(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vector3 eulers, Space relativeTo) {
  Quaternion e = Quaternion::Euler(eulers);
  // Multiplying on the right turns about the transform's own axes; on the left, as in the other
  // branch, about the world's.
  if (relativeTo == Space::Self) set_localRotation(localRotation_ * e);
  else set_rotation(e * rotation());
}

void Transform::Rotate(Vector3 axis, float degrees, Space relativeTo) {
  Quaternion a = Quaternion::AngleAxis(degrees, axis);
  if (relativeTo == Space::Self) set_localRotation(localRotation_ * a);
  else set_rotation(a * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
  Vector3 f = worldPoint - position();
  // A target at the transform's own position gives no direction, so the rotation is kept.
  if (f.sqrMagnitude() < kEpsilon * kEpsilon) return;
  set_rotation(Quaternion::LookRotation(f, worldUp));
}

void Transform::Unlink() {
  GameObject* go = gameObjectRaw();
  if (parent_) {
    GameObject* pgo = parent_->gameObjectRaw();
    // A parent on its way out drops all its children at once.
    if (!pgo || !pgo->IsBeingDestroyed()) std::erase_if(parent_->children_, [this](const auto& c) { return c.get() == this; });
    parent_ = nullptr;
  } else if (go) {
    if (auto* roots = RootsOf(*go)) std::erase(*roots, go);
  }
  children_.clear();
}

void Transform::DestroyNow() {
  // Comes before the base class's teardown because Unlink uses the game object to find the root
  // list.
  Unlink();
  Component::DestroyNow();
}

}  // namespace kvl::engine
