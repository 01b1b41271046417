/*
 * Looks up the sprite renderer, its material and the shader property id once in Initialized, so
 * that SetFillAmount has just one float to write.
 */
#include "ui/HpHleper.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/standin_ui/GraphicExtras.h"
#include "ui/NullReference.h"

namespace kvl {

void HpHleper::Initialized() {
  spriteRenderer = gameObject()->GetComponent<engine::standin::SpriteRenderer>();
  RequireNotNull(spriteRenderer, "SpriteRenderer");
  material = engine::ui::GetOwnMaterial(*spriteRenderer);
  fillAmountID = engine::Shader::PropertyToID("_FillAmount");
}

void HpHleper::SetFillAmount(float n) {
  // n goes to the shader as given, without clamping.
  RequireNotNull(material, "material (Initialized not called)");
  material->SetFloat(fillAmountID, n);
}

}  // namespace kvl
