/*
 * Checks that a MergeRayMarch on the main camera's object processes the image that camera has
 * drawn, running the material's passes or copying the frame when there is no usable material. The
 * recorded contents of the target tell which camera, renderers and passes produced it.
 */
#include "render_fixture.h"
#include "scene/MergeRayMarch.h"

namespace kvl::render_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class FrameEffect : public SeaScene {
 protected:
  FrameEffect() {
    // The material stays unset here, so each test decides whether the effect has one.
    effect = mainCamera->gameObject()->AddComponent<MergeRayMarch>();
    target = std::make_shared<RenderTexture>(64, 64, 24);
  }
  std::shared_ptr<MergeRayMarch> effect;
  std::shared_ptr<RenderTexture> target;
};

TEST_F(FrameEffect, TheFrameGoesThroughEveryPassOfTheMaterial) {
  // The 3 gives the shader three passes, and the pairs below require each to run once, in index
  // order.
  effect->material = std::make_shared<Material>(std::make_shared<Shader>("Test/RayMarch", 3));
  mainCamera->targetTexture = target;
  mainCamera->Render();
  const RenderContents& c = target->contents();
  EXPECT_EQ(c.cameraId, mainCamera->GetInstanceID());
  EXPECT_THAT(c.renderers, ElementsAre(Id(above), Id(below)));
  const int m = effect->material->GetInstanceID();
  EXPECT_THAT(c.passes, ElementsAre(std::pair{m, 0}, std::pair{m, 1}, std::pair{m, 2}));
}

TEST_F(FrameEffect, WithoutMaterialTheFrameIsCopiedUnchanged) {
  mainCamera->Render();  // to the screen
  const RenderContents& c = Graphics::screen();
  EXPECT_TRUE(c.drawn);
  EXPECT_EQ(c.cameraId, mainCamera->GetInstanceID());
  EXPECT_THAT(c.renderers, ElementsAre(Id(above), Id(below)));
  EXPECT_THAT(c.passes, IsEmpty());
  EXPECT_EQ(c.projection, mainCamera->projectionMatrix());

  effect->material = std::make_shared<Material>(std::make_shared<Shader>("Test/RayMarch"));
  // The effect still holds a pointer to the destroyed material, so a plain null check would not be
  // enough to reach the copying path.
  Object::DestroyImmediate(effect->material);  // a destroyed material counts as none
  mainCamera->Render();
  EXPECT_THAT(Graphics::screen().passes, IsEmpty());
}

TEST_F(FrameEffect, TheFramesOrdinaryDrawRunsTheEffect) {
  effect->material = std::make_shared<Material>(std::make_shared<Shader>("Test/RayMarch"));
  // Render is not called directly here: the engine's own camera loop has to trigger the effect
  // too.
  Graphics::RenderCameras();
  EXPECT_THAT(Graphics::screen().passes, ElementsAre(std::pair{effect->material->GetInstanceID(), 0}));
}

}  // namespace
}  // namespace kvl::render_test
