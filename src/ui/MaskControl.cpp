/*
 * Works out a clip rectangle in design units and shares one material carrying it among the images
 * and texts of a subtree. Initialized does this once, so a later move, resize or change of screen
 * size needs another call, as do children added later, for which DetectionParentAllChild is
 * enough.
 */
#include "ui/MaskControl.h"

#include "platform/engine/Graphic.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Screen.h"
#include "platform/engine/standin_ui/GraphicExtras.h"
#include "ui/NullReference.h"
#include "ui/ReferenceCanvas.h"

namespace kvl {

using namespace engine;

void MaskControl::Initialized() {
  auto shader = Shader::Find("UIMaskChild");
  clipPosPID_ = Shader::PropertyToID("_ClipPos");
  ComputeClipRect();
  // Checked after ComputeClipRect, so a missing shader leaves the new clipPos but the previous
  // material.
  RequireNotNull(shader, "shader UIMaskChild");
  childMat_ = std::make_shared<Material>(shader);
  childMat_->SetVector(clipPosPID_, clipPos);
  DetectionParentAllChild();
}

// The canvas follows the screen's width when the screen is narrower than the design
// aspect, its height when it is wider; positions map into design units accordingly.
void MaskControl::ComputeClipRect() {
  auto rt = std::dynamic_pointer_cast<RectTransform>(transform_ptr());
  RequireNotNull(rt, "RectTransform");
  w = rt->rect().width;
  h = rt->rect().height;
  vieW = static_cast<float>(Screen::width());
  vieH = static_cast<float>(Screen::height());
  const Vector3 pos = rt->position();
  posX = pos.x;
  posY = pos.y;
  using namespace ReferenceCanvas;
  // Positive for a screen narrower than the design: 1024x768 gives 1.77 - 1.33 = 0.44.
  const float d = dirRatio - vieW / vieH;
  if (d > 0.01f) {
    posX = posX * dirW / vieW;
    // The vertical offset from the screen's middle is scaled by the width's factor: on 1024x768,
    // posY 384 gives 0.
    const float cy = (posY - vieH / 2) * dirW / vieW;
    clipPos = {posX - w / 2 - kCentreX, cy - h / 2, posX + w / 2 - kCentreX, cy + h / 2};
    return;
  }
  // Shared by the wide and the matching case; the narrow one has returned.
  posY = posY * dirH / vieH;
  if (d < -0.01f) {
    // On 1600x720, posX 1250 lies 450 right of the middle and gives 450 * 640 / 720 = 400.
    const float cx = (posX - vieW / 2) * dirH / vieH;
    clipPos = {cx - w / 2, posY - h / 2 - kCentreY, cx + w / 2, posY + h / 2 - kCentreY};
    return;
  }
  // Within 0.01 of the design aspect each axis is scaled by its own factor: 1280x720 gives about
  // -0.008 and lands here.
  posX = posX * dirW / vieW;
  clipPos = {posX - w / 2 - kCentreX, posY - h / 2 - kCentreY, posX + w / 2 - kCentreX, posY + h / 2 - kCentreY};
}

void MaskControl::AssignMaterial(GameObject& root, const std::shared_ptr<Material>& m) {
  for (const auto& image : root.GetComponentsInChildren<Image>()) ui::SetMaterial(*image, m);
  for (const auto& text : root.GetComponentsInChildren<Text>()) ui::SetMaterial(*text, m);
}

void MaskControl::DetectionParentAllChild() {
  if (!Object::IsAlive(dirTransform) || !dirTransform->gameObjectRaw()) throw NullReference("dirTransform");
  AssignMaterial(*dirTransform->gameObjectRaw(), childMat_);
}

void MaskControl::ClearAllChildMaterial(const std::shared_ptr<GameObject>& parent) {
  if (!Object::IsAlive(parent)) throw NullReference("parent");
  AssignMaterial(*parent, nullptr);
}

// The parameter w hides the member of that name. Initialized makes a new material, so the
// threshold has to be set again after it.
void MaskControl::SetClipThreshold(float x, float y, float z, float w) {
  RequireNotNull(childMat_, "clip material (Initialized not called)");
  childMat_->SetVector("_ClipThreshold", {x, y, z, w});
}

}  // namespace kvl
