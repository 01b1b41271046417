#pragma once
// Hands its text component to the scripts when it is created:
// AppearEvent(nil, Multilanguage, text), whatever the language.
#include <memory>

#include "platform/engine/Graphic.h"
#include "script/core/BehaviourScript.h"

namespace kvl {

class MultilanguageTextScript : public BehaviourScript {
 public:
  std::shared_ptr<engine::Text> text;

  // Does nothing while there is no AppearEvent.  A script error is not caught: it
  // becomes a failure of the component's creation.
  void Awake() override;
};

}  // namespace kvl
