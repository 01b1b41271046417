#pragma once
// A player on the virtual clock with 1/8 s frames, so that game time is exact in floats,
// and a quiet, captured engine log.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace kvl::test {

namespace e = engine;

inline constexpr float kFrame = 0.125f;

class FrameTest : public ::testing::Test {
 protected:
  FrameTest() : player(std::make_unique<e::Player>(e::PlayerOptions{.virtualClock = true, .fixedDelta = kFrame})) {
    wasMuted_ = e::Debug::muted();
    e::Debug::set_muted(true);
    hook_ = e::Debug::AddLogHook([this](const std::string& m, const std::string&, e::LogType t) {
      if (t == e::LogType::Exception || t == e::LogType::Error) errors.push_back(m);
    });
  }
  ~FrameTest() override {
    player.reset();
    e::Debug::RemoveLogHook(hook_);
    e::Debug::set_muted(wasMuted_);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) player->RunFrame();
  }

  std::unique_ptr<e::Player> player;
  std::vector<std::string> errors;  // Error and Exception lines

 private:
  e::HookId hook_ = 0;
  bool wasMuted_ = false;
};

inline void ExpectNear(e::Vector3 got, e::Vector3 want, float eps = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.z, want.z, eps);
}

}  // namespace kvl::test
