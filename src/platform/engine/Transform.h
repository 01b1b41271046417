#pragma once
// Position, rotation and scale of a scene object, and its place in the hierarchy.
// World values are computed through the parents on every read (no caching), so they are
// always current.  Every object has exactly one Transform, created with it.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace kvl::engine {

enum class Space { World, Self };

class Transform : public Component {
 public:
  const char* TypeName() const override { return "Transform"; }

  // Null for a root.
  std::shared_ptr<Transform> parent() const;
  Transform* parentRaw() const { return parent_; }
  // Re-parents (null: make a root).  With worldPositionStays the world position, rotation
  // and (as far as representable) scale are kept.  Throws std::invalid_argument when the
  // new parent is this transform, one of its descendants, or destroyed.
  void SetParent(const std::shared_ptr<Transform>& parent, bool worldPositionStays = true);
  void set_parent(const std::shared_ptr<Transform>& parent) { SetParent(parent, true); }
  Transform& root();
  bool IsChildOf(const Transform& ancestor) const;  // true for itself too

  int childCount() const { return static_cast<int>(children_.size()); }
  // Throws std::out_of_range.
  std::shared_ptr<Transform> GetChild(int index) const;
  // A direct child by name, or a path "a/b" through children; null when absent.
  std::shared_ptr<Transform> Find(std::string_view path) const;
  void DetachChildren();
  int GetSiblingIndex() const;
  // Clamped to the valid range.
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

  Vector3 localPosition() const { return localPosition_; }
  void set_localPosition(Vector3 p) { localPosition_ = p; }
  Quaternion localRotation() const { return localRotation_; }
  void set_localRotation(Quaternion q) { localRotation_ = q.normalized(); }
  Vector3 localScale() const { return localScale_; }
  void set_localScale(Vector3 s) { localScale_ = s; }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void set_localEulerAngles(Vector3 e) { set_localRotation(Quaternion::Euler(e)); }

  Vector3 position() const;
  void set_position(Vector3 p);
  Quaternion rotation() const;
  void set_rotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void set_eulerAngles(Vector3 e) { set_rotation(Quaternion::Euler(e)); }
  // Product of the scales up the chain (exact without rotated non-uniform parents).
  Vector3 lossyScale() const;
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  void set_forward(Vector3 f) { set_rotation(Quaternion::LookRotation(f)); }

  Vector3 TransformPoint(Vector3 p) const;
  Vector3 InverseTransformPoint(Vector3 p) const;
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
  Vector3 TransformVector(Vector3 v) const;  // with scale, without translation
  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

  void Translate(Vector3 delta, Space relativeTo = Space::Self);
  void Rotate(Vector3 eulers, Space relativeTo = Space::Self);
  void Rotate(Vector3 axis, float degrees, Space relativeTo = Space::Self);
  void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());

 protected:
  Transform() = default;  // objects make their own; RectTransform derives
  void DestroyNow() override;

 private:
  friend class GameObject;
  friend struct EngineAccess;
  Vector3 LocalPoint(Vector3 p) const;         // local -> parent space
  Vector3 InverseLocalPoint(Vector3 p) const;  // parent space -> local
  void Unlink();

  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  Transform* parent_ = nullptr;
  std::vector<std::shared_ptr<Transform>> children_;
};

}  // namespace kvl::engine
