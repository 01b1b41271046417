/*
 * Turns touches into yaw, pitch and field of view, then places the camera from them. Update reads
 * the touches and hands them to Orbit or Pinch, which only change the numbers; UpdateCamera clamps
 * and applies them. When either reports a touch over the interface, Update returns before
 * UpdateCamera.
 */
#include "scene/CameraMove.h"

#include "core/GameUtil.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"

namespace kvl {

using engine::Input;
using engine::TouchPhase;
using engine::Vector2;

namespace {

constexpr float kDragScale = 0.02f;

bool PointerOverInterface() {
  const engine::Vector3 p = Input::mousePosition();
  return GameUtil::IsPointerOverUIObject({p.x, p.y});
}

}  // namespace

void CameraMove::Awake() { propertyIdByLDO = engine::Shader::PropertyToID("_LightDirOffset"); }

void CameraMove::Update() {
  if (mEnable) {
    const int touches = Input::touchCount();
    // After a pinch, the finger that stays down must not start turning the view, so the lock holds
    // until no touch is left.
    if (touches == 0) mLock = false;
    if (touches == 1 && !mLock && !Orbit()) return;
    if (touches == 2 && !Pinch()) return;
  }
  UpdateCamera();
}

bool CameraMove::Orbit() {
  const engine::Touch t = Input::GetTouch(0);
  if (t.fingerId != 0 || t.phase != TouchPhase::Moved) return true;
  if (PointerOverInterface()) return false;
  // An axis value of 1 turns the yaw by 250 * 0.02 = 5 degrees at the default speed.
  x += Input::GetAxis("Mouse X") * xSpeed * kDragScale;
  y -= Input::GetAxis("Mouse Y") * ySpeed * kDragScale;
  return true;
}

bool CameraMove::Pinch() {
  const engine::Touch first = Input::GetTouch(0), second = Input::GetTouch(1);
  if (first.phase != TouchPhase::Moved && second.phase != TouchPhase::Moved) return true;
  if (PointerOverInterface()) return false;
  mLock = true;
  const bool spreading = isEnlarge(oldPosition1, oldPosition2, first.position, second.position);
  oldPosition1 = first.position;
  oldPosition2 = second.position;
  // An unchanged finger distance counts as pinching and widens the view.
  fieldOfView += spreading ? -ChangeFieldOfView : ChangeFieldOfView;
  return true;
}

void CameraMove::UpdateCamera() {
  if (!engine::Object::IsAlive(target)) return;
  // Clamped here rather than in Orbit, so values written by scripts are limited too.
  y = ClampAngle(y, yMinLimit, yMaxLimit);
  fieldOfView = ClampAngle(fieldOfView, MinFieldOfView, MaxFieldOfView);
  const engine::Quaternion rotation = engine::Quaternion::Euler(y, x, 0);
  // The scene sets the sea material together with the target; a missing one is skipped.
  if (waterMaterial) waterMaterial->SetVector(propertyIdByLDO, {0, (y - 50) / 100, 0, 1});
  // Backing off along the rotated forward axis keeps the target in the centre of the view.
  const engine::Vector3 position = rotation * engine::Vector3{0, 0, -distance} + target->position();
  transform().set_rotation(rotation);
  transform().set_position(position);
  if (auto cam = engine::Camera::main()) cam->fieldOfView = fieldOfView;
}

bool CameraMove::isEnlarge(Vector2 oP1, Vector2 oP2, Vector2 nP1, Vector2 nP2) const {
  return Vector2::Distance(oP1, oP2) < Vector2::Distance(nP1, nP2);
}

float CameraMove::ClampAngle(float angle, float min, float max) {
  // 400 becomes 40, but 800 becomes 440 and is then cut to max.
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  if (angle < min) return min;
  if (angle > max) return max;
  return angle;
}

}  // namespace kvl
