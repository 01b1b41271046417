#pragma once
// A fish that wanders: it waits a random pause, picks a random point within moveRange of
// its spawn point, turns and swims there, and waits again on arrival or after 5 s.  When
// its parent has moved more than thresholdRange (in x or z) from the spawn point, the fish
// is put back beside the parent.
#include <random>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace kvl {

class FishAnimation : public engine::ScriptComponent {
 public:
  FishAnimation();
  const char* TypeName() const override { return "FishAnimation"; }

  engine::Vector3 originPosition;
  float moveRange = 5;
  float maxIntervalTime = 1.5f;
  float moveSpeed = 2.5f;
  float rotateSpeed = 5;
  engine::Vector3 targetPos;
  bool ready = true;
  float timer = 0;
  float distance = 0;
  float angle = 0;
  float intervalTime = 0;
  engine::Vector3 thresholdRange{300, 0, 300};
  engine::Vector3 originalDeltaPos;

  // A debug line from origin to end.
  void DrawPath(engine::Vector3 origin, engine::Vector3 end);
  // Makes pos the spawn point, moves the fish there and makes it wait.
  void SetSpawnPosition(engine::Vector3 pos);
  // The outline of rect as four debug lines at z = 0.
  static void DrawLine(engine::Rect rect);

  void Start() override;
  void Update() override;

 private:
  bool PutBackIfParentMoved();
  void ChooseTarget();
  void TurnTowardTarget(engine::Vector3 p);
  void SwimTowardTarget(engine::Vector3 p);
  float Random(float lo, float hi);

  std::mt19937 random_;
};

}  // namespace kvl
