#pragma once
// Drives the fill amount of a health bar's shader ("_FillAmount") on the sprite renderer
// of its object.  Scripts call Initialized before SetFillAmount.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Material.h"
#include "platform/engine/standin/Components.h"

namespace kvl {

class HpHleper : public engine::ScriptComponent {
 public:
  // The sprite renderer's own material instance.
  std::shared_ptr<engine::Material> material;

  // Throws when the object has no sprite renderer.
  void Initialized();
  // Throws while there is no material.
  void SetFillAmount(float n);

 private:
  std::shared_ptr<engine::standin::SpriteRenderer> spriteRenderer;
  int fillAmountID = 0;
};

}  // namespace kvl
