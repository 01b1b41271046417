#pragma once
// Orbit camera: keeps the object it sits on (the scene's camera) on a sphere around
// `target`.  One finger dragged turns the view around the target and up and down, two
// fingers pinching or spreading change the main camera's field of view; the pitch also
// drives the sea material's light-direction offset.  A frame whose moving touch lies over
// the interface is left to the interface.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Material.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"

namespace kvl {

class CameraMove : public engine::ScriptComponent {
 public:
  const char* TypeName() const override { return "CameraMove"; }

  std::shared_ptr<engine::Transform> target;
  float distance = 300;
  float fieldOfView = 40;
  float ChangeFieldOfView = 0.1f;
  float MinFieldOfView = 20;
  float MaxFieldOfView = 50;
  float xSpeed = 250;
  float ySpeed = 120;
  float yMinLimit = 20;
  float yMaxLimit = 85;
  float x = 0;  // yaw, degrees; never wrapped
  float y = 0;  // pitch, degrees; clamped every frame
  // Finger positions at the last pinch step; kept from one gesture to the next.
  engine::Vector2 oldPosition1;
  engine::Vector2 oldPosition2;
  std::shared_ptr<engine::Material> waterMaterial;
  int propertyIdByLDO = 0;
  bool mLock = false;  // set by a pinch, cleared by a frame without touches
  bool mEnable = true;

  void SetEnable(bool value) { mEnable = value; }
  void UpdateCamera();
  // Strictly farther apart now than before.
  bool isEnlarge(engine::Vector2 oP1, engine::Vector2 oP2, engine::Vector2 nP1, engine::Vector2 nP2) const;
  // One wrap into (-360, 360] at most, then clamped to [min, max].
  static float ClampAngle(float angle, float min, float max);

  void Awake() override;
  void Update() override;

 private:
  // Each returns false when the touch lies over the interface: the frame step ends.
  bool Orbit();
  bool Pinch();
};

}  // namespace kvl
