#pragma once
// Asks the scripts, when it starts, for the localised sprites of its image
// ("ChangeImageSpriteLan") and of its sprite-swap button ("ChangeButtonSpritesLan").
#include <memory>
#include <string>

#include "platform/engine/Graphic.h"
#include "platform/engine/standin/Interface.h"
#include "ui/MultilanguageBase.h"

namespace kvl {

class MultilanguageImageHelper : public MultilanguageBase {
 public:
  // Cached, shared by every instance.
  static inline lua::LuaFunction funcChangeImageSpriteLan;
  static inline lua::LuaFunction funcChangeButtonSpritesLan;

  // Sprite keys that the scripts understand.
  std::string imagePath;
  std::string highlightPath;
  std::string pressedPath;
  std::string disablePath;
  std::shared_ptr<engine::Image> image;
  std::shared_ptr<engine::standin::Button> button;

  // Only while IsNeedTranslate: the image call when `image` is set, then the button call
  // when `button` is set and swaps sprites.  A failure ends the step without a log.
  void Start() override;

 private:
  void ChangeImage();
  void ChangeButton();
};

}  // namespace kvl
