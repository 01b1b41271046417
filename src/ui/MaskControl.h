#pragma once
// Clips the images and texts of a subtree to this component's rectangle through a
// material of the shader "UIMaskChild", whose "_ClipPos" is the rectangle in reference
// canvas units relative to its centre.  It acts only when scripts call it.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Material.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"

namespace kvl {

class MaskControl : public engine::ScriptComponent {
 public:
  static constexpr float dirW = 1136;
  static constexpr float dirH = 640;
  static constexpr float dirRatio = 1.77f;

  // The subtree whose images and texts are clipped.
  std::shared_ptr<engine::Transform> dirTransform;
  float posX = 0, posY = 0;  // the component's position, rescaled by Initialized
  float w = 0, h = 0;        // its rectangle's size
  engine::Vector4 clipPos;   // xMin, yMin, xMax, yMax
  float vieW = 0, vieH = 0;  // the screen's size when Initialized ran

  // Works out clipPos from the screen and the rectangle, makes a new clip material and
  // hands it to the subtree.  Throws without the shader, a RectTransform or dirTransform.
  void Initialized();
  // Every active image, then every active text, of dirTransform's subtree gets the clip material.
  void DetectionParentAllChild();
  // Every active image, then every active text, of parent's subtree gets no own material.
  void ClearAllChildMaterial(const std::shared_ptr<engine::GameObject>& parent);
  // "_ClipThreshold" of the clip material.  Throws before Initialized.
  void SetClipThreshold(float x, float y, float z, float w);

  const std::shared_ptr<engine::Material>& childMat() const { return childMat_; }
  int clipPosPID() const { return clipPosPID_; }

 private:
  void ComputeClipRect();
  static void AssignMaterial(engine::GameObject& root, const std::shared_ptr<engine::Material>& m);

  std::shared_ptr<engine::Material> childMat_;
  int clipPosPID_ = 0;
};

}  // namespace kvl
