#include "host/DragScript.h"

#include <string>
#include <typeinfo>

#include "platform/engine/RectTransform.h"

namespace kvl {

namespace {

class InvalidCast : public std::bad_cast {
 public:
  explicit InvalidCast(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// Lower bound last: an element wider than the canvas ends at 0.
float ClampEdge(float v, float size, float limit) {
  if (v > limit - size) v = limit - size;
  if (v < 0) v = 0;
  return v;
}

}  // namespace

void DragScript::OnDrag(engine::PointerEventData& eventData) {
  auto target = self();
  std::shared_ptr<engine::Transform> t = target ? target->transform_ptr() : transform_ptr();
  auto rt = std::dynamic_pointer_cast<engine::RectTransform>(t);
  if (!rt)
    throw InvalidCast("Specified cast is not valid: the transform of " + (t ? t->name() : std::string("a destroyed object")) +
                      " is not a RectTransform");
  const engine::Vector3 p = rt->localPosition();
  const engine::Rect r = rt->rect();
  rt->set_localPosition({ClampEdge(p.x + eventData.delta.x, r.width, kReferenceWidth),
                         ClampEdge(p.y + eventData.delta.y, r.height, kReferenceHeight), p.z});
}

}  // namespace kvl
