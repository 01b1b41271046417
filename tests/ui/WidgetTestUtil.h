#pragma once
// A fresh engine per test, interface objects on a canvas, injected mouse input and a log
// recorder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Canvas.h"
#include "platform/engine/Debug.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Player.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Transform.h"

namespace kvl::test {

class WidgetTest : public ::testing::Test {
 protected:
  WidgetTest() : player(engine::PlayerOptions{.virtualClock = true}) {
    hook = engine::Debug::AddLogHook([this](const std::string& m, const std::string&, engine::LogType t) {
      if (t == engine::LogType::Exception || t == engine::LogType::Error) errors.push_back(m);
    });
  }
  ~WidgetTest() override {
    engine::Debug::RemoveLogHook(hook);
    engine::Input::ResetInput();
  }

  // A canvas with a raycaster and an event system, built once per test.
  engine::GameObject& Canvas() {
    if (!canvas) {
      canvas = engine::GameObject::CreateUI("Canvas");
      canvas->AddComponent<engine::Canvas>();
      canvas->AddComponent<engine::GraphicRaycaster>();
      engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    }
    return *canvas;
  }
  // An interface object under the canvas with its bottom-left corner at `at`.
  std::shared_ptr<engine::GameObject> Element(const std::string& name, engine::Vector2 at, engine::Vector2 size,
                                              bool active = true) {
    auto go = engine::GameObject::CreateUI(name);
    go->SetActive(active);
    go->transform().SetParent(Canvas().transform_ptr(), false);
    auto& rt = static_cast<engine::RectTransform&>(go->transform());
    rt.set_pivot({0, 0});
    rt.set_sizeDelta(size);
    rt.set_position({at.x, at.y, 0});
    return go;
  }
  static engine::RectTransform& Rect(engine::GameObject& go) { return static_cast<engine::RectTransform&>(go.transform()); }

  // One frame of mouse input at `p`, the left button held or not.
  void Mouse(engine::Vector2 p, bool down) {
    engine::Input::InjectMousePosition({p.x, p.y, 0});
    engine::Input::InjectMouseButton(0, down);
    player.RunFrame();
  }
  void Click(engine::Vector2 p) {
    Mouse(p, true);
    Mouse(p, false);
  }

  engine::Player player;
  std::shared_ptr<engine::GameObject> canvas;
  std::vector<std::string> errors;
  engine::HookId hook = 0;
};

}  // namespace kvl::test
