#pragma once
// A scene component that loads the boot scene when it starts.
#include "platform/engine/Component.h"

namespace kvl {

class GUIManager : public engine::ScriptComponent {
 public:
  const char* TypeName() const override { return "GUIManager"; }
  void Start() override;
};

}  // namespace kvl
