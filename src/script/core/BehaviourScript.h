#pragma once
// Base of the event forwarders: scene components that report one engine event of their
// object to the script global "AppearEvent" with a fixed code, through
// LuaManager::CallFunction.  Nothing is sent while the main state has no AppearEvent
// (before the game scene's host has started, or in the boot scene).  A script error
// raised by AppearEvent leaves the engine callback, which logs it as an Exception line.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Animation.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/Value.h"

namespace kvl {

class BehaviourScript : public engine::ScriptComponent, public engine::AnimationEventReceiver {
 public:
  using Args = std::vector<lua::Value>;

  // Target override, set in the editor or by scripts.
  std::shared_ptr<engine::GameObject> _self;

  // _self, or null when unset or destroyed.
  std::shared_ptr<engine::GameObject> self() const;
  void set_self(std::shared_ptr<engine::GameObject> value) { _self = std::move(value); }
  // The class-wide AppearEvent reference, fetched again when absent or disposed.
  static lua::LuaFunction mLuaFunc();

  // Called by animation events set up in the editor: sends `type` to the target.
  void AnimationEvent(int type);
  // Takes the animation event function "AnimationEvent" (int parameter).
  bool ReceiveAnimationEvent(const engine::AnimationEvent& event) override;

 protected:
  // self(), else the component's own object.
  std::shared_ptr<engine::GameObject> Target() const;
  // AppearEvent(target, code).
  void Send(int code);
  // AppearEvent with `args`, built as (target, code) at the first send and kept.
  void SendCached(std::optional<Args>& args, int code);
  // AppearEvent(nil, code, text).
  void SendText(int code, const std::string& text);

 private:
  static inline lua::LuaFunction _mLuaFunc;
};

}  // namespace kvl
