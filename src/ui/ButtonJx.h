#pragma once
// A button with two labels: one shown while it is interactable, one while it is not.
// Its own `interactable` (not the engine button's) switches the labels with the state.
#include <memory>

#include "platform/engine/Transform.h"
#include "platform/engine/standin_ui/Widgets.h"

namespace kvl {

class ButtonJx : public engine::ui::Button {
 public:
  const char* TypeName() const override { return "ButtonJx"; }

  // Set in the scene data: the label while interactable, the label while not.
  std::shared_ptr<engine::Transform> m_Interactable1TextTF;
  std::shared_ptr<engine::Transform> m_Interactable0TextTF;

  bool interactable() const { return engine::standin::Selectable::interactable; }
  // Sets the state; with both labels set, shows the label of the new state.
  void set_interactable(bool v);

 protected:
  // The button's creation step, then both labels activated and shown for the state.
  void Awake() override;

 private:
  bool HasLabels() const;
  void ShowLabels(bool v);
};

}  // namespace kvl
