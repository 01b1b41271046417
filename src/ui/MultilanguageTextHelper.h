#pragma once
// Replaces its text, when it starts, by the scripts' translation ("TransUIText").
#include <memory>

#include "platform/engine/Graphic.h"
#include "ui/MultilanguageBase.h"

namespace kvl {

class MultilanguageTextHelper : public MultilanguageBase {
 public:
  std::shared_ptr<engine::Text> text;

  // Only while IsNeedTranslate.  Any failure (no main state, no function, a script
  // error, an answer that is no text) leaves the text as it was, without a log of its own.
  void Start() override;

 private:
  void Translate();
  lua::LuaFunction funcTransUIText;  // this instance's own lookup
};

}  // namespace kvl
