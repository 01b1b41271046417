#pragma once
// The sea scene of the reflection tests, small enough to work out by hand:
//   screen 100 x 100; main camera at (0, 5, 0) looking along +Z, 90 degrees, near 1,
//   far 9, so its projection P has third row (0, 0, -1.25, -2.25);
//   the water at height 1; "Above" at (0, 3, 8) and "Below" at (0, 0, 8), unit boxes.
// Mirrored about y = 1 the camera stands at (0, -3, 0) and sees "Above"; unmirrored and
// clipped at the water it sees "Below".
#include <gmock/gmock.h>

#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Graphics.h"
#include "platform/engine/Material.h"
#include "platform/engine/MeshRenderers.h"
#include "platform/engine/RenderTexture.h"
#include "scene/CameraHelper.h"

namespace kvl::render_test {

using namespace kvl::engine;

// Captures the log while alive, quietly.
class LogLines {
 public:
  LogLines() {
    wasMuted_ = Debug::muted();
    Debug::set_muted(true);
    id_ = Debug::AddLogHook([this](const std::string& m, const std::string&, LogType t) {
      if (t == LogType::Error || t == LogType::Exception) errors.push_back(m);
    });
  }
  ~LogLines() {
    Debug::RemoveLogHook(id_);
    Debug::set_muted(wasMuted_);
  }
  std::vector<std::string> errors;

 private:
  HookId id_;
  bool wasMuted_;
};

inline void ExpectRow2(const Matrix4x4& m, const float (&want)[4], const std::string& what) {
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(m.m[2][c], want[c], 1e-4) << what << ", row 2 column " << c;
}

inline void ExpectMatrix(const Matrix4x4& got, const Matrix4x4& want, const std::string& what) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(got.m[r][c], want.m[r][c], 1e-5) << what << " (" << r << "," << c << ")";
}

// Rows written out.
inline Matrix4x4 Rows(const float (&v)[16]) {
  Matrix4x4 m;
  for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = v[i];
  return m;
}

class SeaScene : public ::testing::Test {
 protected:
  SeaScene() : player(PlayerOptions{.virtualClock = true, .fixedDelta = 0.02}) {
    Graphics::Reset();
    Screen::SetResolution(100, 100);
    auto camObject = GameObject::Create("Main Camera");
    camObject->set_tag("MainCamera");
    camObject->transform().set_position({0, 5, 0});
    mainCamera = camObject->AddComponent<Camera>();
    mainCamera->fieldOfView = 90;
    mainCamera->nearClipPlane = 1;
    mainCamera->farClipPlane = 9;
    above = Thing("Above", {0, 3, 8});
    below = Thing("Below", {0, 0, 8});
  }
  ~SeaScene() override { Graphics::Reset(); }

  std::shared_ptr<Renderer> Thing(const std::string& name, Vector3 at, int layer = 0) {
    auto go = GameObject::Create(name);
    go->transform().set_position(at);
    go->set_layer(layer);
    return go->AddComponent<Renderer>();
  }
  // An object at the water's height, out of every view, drawn with its own material.
  std::shared_ptr<GameObject> WaterObject(const std::string& name, bool active = true) {
    auto go = GameObject::Create(name);
    go->transform().set_position({50, 1, 0});
    sharedMaterial = std::make_shared<Material>(std::make_shared<Shader>("Test/Water"));
    go->AddComponent<MeshRenderer>()->sharedMaterial = sharedMaterial;
    go->SetActive(active);
    return go;
  }
  std::shared_ptr<Material> OwnMaterialOf(const GameObject& go) { return go.GetComponent<MeshRenderer>()->sharedMaterial; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) player.RunFrame();
  }
  int Id(const std::shared_ptr<Renderer>& r) const { return r->GetInstanceID(); }

  LogLines log;
  Player player;
  std::shared_ptr<Camera> mainCamera;

  // The frame's ordinary draw puts the main camera's view on the screen; no hidden pass may.
  bool OnlyTheMainCameraDrewTheScreen() const {
    const auto& screen = Graphics::screen();
    return !screen.drawn || screen.cameraId == mainCamera->GetInstanceID();
  }
  std::shared_ptr<Renderer> above, below;
  std::shared_ptr<Material> sharedMaterial;
};

// The hand-worked numbers of the scene.
struct Expected {
  // The main camera's view: (x, y, z) -> (x, y - 5, -z).
  static Matrix4x4 View() { return Rows({1, 0, 0, 0, 0, 1, 0, -5, 0, 0, -1, 0, 0, 0, 0, 1}); }
  // View x mirror about y = 1: (x, y, z) -> (x, -3 - y, -z).
  static Matrix4x4 MirroredView() { return Rows({1, 0, 0, 0, 0, -1, 0, -3, 0, 0, -1, 0, 0, 0, 0, 1}); }
  // Clip plane (0, -1, 0, -4.02) in the mirrored camera space: s = 18 / 4.98.
  static constexpr float kReflectionRow2[4] = {0, -3.6144578f, 1, -14.5301205f};
  // The clip (0, -1, 0, -4.98) alone: s = 18 / 4.02.
  static constexpr float kBelowOriginRow2[4] = {0, -4.4776119f, 1, -22.2985075f};
  // That clip followed by (0, 1, 0, 3.98): s = -74700 / 5833.
  static constexpr float kTwoClipsRow2[4] = {0, -12.8064461f, 1, -50.9696554f};
  static constexpr float kUnclippedRow2[4] = {0, 0, -1.25f, -2.25f};
};

}  // namespace kvl::render_test
