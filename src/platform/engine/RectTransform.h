#pragma once
// The Transform of an interface element: a rectangle of `sizeDelta` around the pivot.
// Interface space is screen space: an element's world x and y are screen pixels from the
// bottom left (a canvas maps a reference resolution through its own transform's scale).
// The anchored position is the local position's x and y, relative to the parent's pivot.
// Objects get one from GameObject::CreateUI().
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"

namespace kvl::engine {

class RectTransform : public Transform {
 public:
  const char* TypeName() const override { return "RectTransform"; }

  Vector2 anchoredPosition() const { return {localPosition().x, localPosition().y}; }
  void set_anchoredPosition(Vector2 p) { set_localPosition({p.x, p.y, localPosition().z}); }
  Vector2 sizeDelta() const { return size_; }
  // Throws std::invalid_argument for a negative or non-finite size.
  void set_sizeDelta(Vector2 size);
  // Normalised point of the rectangle that sits at the position; default the centre.
  Vector2 pivot() const { return pivot_; }
  void set_pivot(Vector2 pivot) { pivot_ = pivot; }
  // The rectangle in local space: {-pivot * size, size}.
  Rect rect() const;
  // Corners in world space: bottom left, top left, top right, bottom right.
  void GetWorldCorners(Vector3 (&corners)[4]) const;
  // Axis-aligned screen rectangle of the world corners.
  Rect screenRect() const;
  // The screen point lies in screenRect() (half-open on the max edges).
  bool Contains(Vector2 screenPoint) const;

 private:
  friend class GameObject;
  RectTransform() = default;
  Vector2 size_{100, 100};
  Vector2 pivot_{0.5f, 0.5f};
};

}  // namespace kvl::engine
