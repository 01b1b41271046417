/*
 * Keeps the two labels in step with the interactable state by scaling one to full size and the
 * other to zero, at creation and on each set_interactable call.
 */
#include "ui/ButtonJx.h"

#include "platform/engine/GameObject.h"

namespace kvl {

bool ButtonJx::HasLabels() const {
  return engine::Object::IsAlive(m_Interactable0TextTF) && engine::Object::IsAlive(m_Interactable1TextTF);
}

// A hidden label is scaled to zero, so the layout keeps its place.
void ButtonJx::ShowLabels(bool v) {
  const engine::Vector3 shown = engine::Vector3::one(), hidden = engine::Vector3::zero();
  m_Interactable0TextTF->set_localScale(v ? hidden : shown);
  m_Interactable1TextTF->set_localScale(v ? shown : hidden);
}

void ButtonJx::set_interactable(bool v) {
  engine::standin::Selectable::interactable = v;
  // The state is stored even when a label is missing; only the display step is skipped.
  if (HasLabels()) ShowLabels(v);
}

void ButtonJx::Awake() {
  engine::ui::Button::Awake();
  if (!HasLabels()) return;
  // An inactive label would stay invisible at full scale, so both are activated before scaling.
  for (const auto& label : {m_Interactable1TextTF, m_Interactable0TextTF}) {
    engine::GameObject* go = label->gameObjectRaw();
    if (go && !go->activeSelf()) go->SetActive(true);
  }
  ShowLabels(interactable());
}

}  // namespace kvl
