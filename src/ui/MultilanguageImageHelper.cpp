/*
 * Has the scripts swap in localised sprites when the component starts. Start asks IsNeedTranslate
 * first, then ChangeImage and ChangeButton each refresh their shared function and call it with the
 * transform and the sprite keys.
 */
#include "ui/MultilanguageImageHelper.h"

#include <stdexcept>
#include <vector>

#include "platform/engine/standin_ui/Widgets.h"
#include "script/core/LuaHostProtocol.h"
#include "script/core/ScriptObjects.h"

namespace kvl {

namespace {
void Invoke(lua::LuaFunction f, const std::vector<lua::Value>& args, const char* name) {
  // Refresh may still come back without a function; the throw ends up in Start's catch.
  if (!f.IsAlive()) throw std::runtime_error(std::string(name) + " is missing");
  f.Invoke(args);
}
}  // namespace

void MultilanguageImageHelper::Start() {
  if (!IsNeedTranslate()) return;
  try {
    // Both calls share one try, so a failure for the image also skips the button.
    if (engine::Object::IsAlive(image)) ChangeImage();
    // The alive test comes first because the transition is read through the pointer.
    if (engine::Object::IsAlive(button) && engine::ui::TransitionOf(*button) == engine::ui::Transition::SpriteSwap)
      ChangeButton();
  } catch (...) {
    // The scripts localise what they can; a failure here is theirs to report.
  }
}

void MultilanguageImageHelper::ChangeImage() {
  const char* name = LuaHostProtocol::ChangeImageSpriteLan;
  // The scripts receive the transform, not `image` itself.
  Invoke(Refresh(funcChangeImageSpriteLan, name), {ScriptObject(transform_ptr()), lua::Value(imagePath), lua::Value(0)},
         name);
}

void MultilanguageImageHelper::ChangeButton() {
  const char* name = LuaHostProtocol::ChangeButtonSpritesLan;
  // Key order is part of the call: highlight, pressed, disabled.
  Invoke(Refresh(funcChangeButtonSpritesLan, name),
         {ScriptObject(transform_ptr()), lua::Value(highlightPath), lua::Value(pressedPath), lua::Value(disablePath)},
         name);
}

}  // namespace kvl
