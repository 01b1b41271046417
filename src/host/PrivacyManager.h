#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/CanvasScaler.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace kvl {

// The privacy scene's controller: the consent gate before the boot scene.
class PrivacyManager : public engine::ScriptComponent {
 public:
  const char* TypeName() const override { return "PrivacyManager"; }
  // Initialises the channel facade; set by the program, which knows the services layer.
  static inline std::function<void()> initChannel;

  std::shared_ptr<engine::GameObject> privacyPanel;
  std::shared_ptr<engine::CanvasScaler> mCanvasScaler;

  void Awake() override;
  void Start() override;
  void IntoGame();
  void CloseGame();

  static std::string PrivacyFile();
};

}  // namespace kvl
