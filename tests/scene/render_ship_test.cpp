/*
 * Checks how CameraShip draws a reflection and a refraction around a ship part into two textures
 * bound to that part's own material. It takes its reference camera from a field and sets itself up
 * when the first frame runs, so the tests set renderCamera and the switches after the fixture is
 * built and before they call Frames. Disabling the component unbinds the textures, and enabling it
 * binds the same ones again.
 */
#include "render_fixture.h"
#include "scene/CameraShip.h"

namespace kvl::render_test {
namespace {

using ::testing::ElementsAre;

// A ship part at the water's height, mirrored relative to the main camera.
class ShipReflection : public SeaScene {
 protected:
  ShipReflection() {
    ship = WaterObject("Ship");
    component = ship->AddComponent<CameraShip>();
  }
  std::shared_ptr<GameObject> ship;
  std::shared_ptr<CameraShip> component;
};

// Three frames give one message, so the missing camera is not reported again per frame. With no
// texture and no hidden camera made, nothing can draw over the screen.
TEST_F(ShipReflection, WithoutReferenceCameraItLogsOnceAndNeverRenders) {
  Frames(3);
  EXPECT_THAT(log.errors, ElementsAre("没有找到参照相机"));
  EXPECT_FALSE(component->isFandCamera);
  EXPECT_TRUE(component->isShow);
  EXPECT_EQ(component->reflectionTexture, nullptr);
  EXPECT_EQ(component->offscreenCam, nullptr);
  EXPECT_EQ(GameObject::Find("ShipReflectionRefractionCamera"), nullptr);
  EXPECT_TRUE(OnlyTheMainCameraDrewTheScreen());
}

TEST_F(ShipReflection, StartMakesAndBindsTexturesAndEachFrameRendersBothPasses) {
  component->renderCamera = mainCamera;
  // Layer 4 is bit 0x10, the one bit missing from the expected mask ~0x10, so this object stays
  // out of the reflection although it is above the water.
  auto onLayer4 = Thing("Layer 4", {0, 3, 8}, 4);
  Frames(1);
  ASSERT_TRUE(component->isFandCamera);
  EXPECT_NE(mainCamera->depthTextureMode & DepthTextureMode::Depth, 0);
  auto material = OwnMaterialOf(*ship);
  EXPECT_EQ(component->material, material);
  for (const auto& [slot, texture] : {std::pair{"_Reflection", component->reflectionTexture},
                                      std::pair{"_Refraction", component->refractionTexture}}) {
    ASSERT_NE(texture, nullptr) << slot;
    EXPECT_EQ(texture->width(), 128);
    EXPECT_EQ(texture->height(), 128);
    EXPECT_EQ(texture->depth(), 0);
    EXPECT_EQ(material->GetTexture(slot), texture) << slot;
  }
  auto cam = component->offscreenCam;
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->gameObject()->name(), "ShipReflectionRefractionCamera");
  EXPECT_EQ(cam->transform().parent(), ship->transform_ptr());
  EXPECT_FALSE(cam->enabled());

  const RenderContents& r = component->reflectionTexture->contents();
  ASSERT_TRUE(r.drawn);
  EXPECT_TRUE(Approximately(r.position, {0, -3, 0}));
  ExpectMatrix(r.worldToCamera, Expected::MirroredView(), "reflection view");
  ExpectRow2(r.projection, Expected::kReflectionRow2, "reflection projection");
  EXPECT_EQ(r.cullingMask, ~0x10);
  EXPECT_EQ(r.clearColor, Color::white());
  EXPECT_TRUE(r.invertCulling);
  EXPECT_THAT(r.renderers, ElementsAre(Id(above)));  // not the one on layer 4

  const RenderContents& f = component->refractionTexture->contents();
  ASSERT_TRUE(f.drawn);
  EXPECT_TRUE(Approximately(f.position, {0, 5, 0}));
  ExpectMatrix(f.worldToCamera, Expected::View(), "refraction view");
  ExpectRow2(f.projection, Expected::kBelowOriginRow2, "refraction projection");
  EXPECT_FALSE(f.invertCulling);
  EXPECT_THAT(f.renderers, ElementsAre(Id(below)));

  // Both passes share this camera, so its target and projection are put back afterwards; a
  // leftover clip would distort what it renders next.
  EXPECT_EQ(cam->targetTexture, nullptr);
  ExpectRow2(cam->projectionMatrix(), Expected::kUnclippedRow2, "after the passes");
  EXPECT_FALSE(Graphics::invertCulling());
  Frames(1);
  EXPECT_EQ(component->reflectionTexture->drawCount(), 2);
  EXPECT_EQ(component->refractionTexture->drawCount(), 2);
}

// Each switch stops just its own pass and is read again every frame. Reflection is off for two
// frames and refraction for the third, which leaves counts of 1 and 2.
TEST_F(ShipReflection, PassSwitchesAndLayers) {
  component->renderCamera = mainCamera;
  component->reflectionIsOn = false;
  component->renderLayers.value = 0x1 | 0x10;
  Frames(2);
  EXPECT_EQ(component->reflectionTexture->drawCount(), 0);
  EXPECT_EQ(component->refractionTexture->drawCount(), 2);
  // 0x1 | 0x10 loses 0x10 and leaves 0x1: layer 4 is taken out even when it is asked for.
  EXPECT_EQ(component->refractionTexture->contents().cullingMask, 0x1);
  component->reflectionIsOn = true;
  component->refractionIsOn = false;
  Frames(1);
  EXPECT_EQ(component->reflectionTexture->drawCount(), 1);
  EXPECT_EQ(component->refractionTexture->drawCount(), 2);
}

// The component keeps its textures and its hidden camera while disabled. Only the material slots
// are cleared and filled again, and that happens inside set_enabled, before another frame runs.
TEST_F(ShipReflection, DisableUnbindsAndEnableRebindsTheSameTextures) {
  component->renderCamera = mainCamera;
  Frames(1);
  const auto reflection = component->reflectionTexture, refraction = component->refractionTexture;
  const auto cam = component->offscreenCam;
  auto material = OwnMaterialOf(*ship);

  component->set_enabled(false);
  EXPECT_FALSE(component->isShow);
  EXPECT_EQ(material->GetTexture("_Reflection"), nullptr);
  EXPECT_EQ(material->GetTexture("_Refraction"), nullptr);
  Frames(2);
  // Still 1 from the frame before the component was disabled.
  EXPECT_EQ(reflection->drawCount(), 1);

  component->set_enabled(true);
  EXPECT_TRUE(component->isShow);
  EXPECT_EQ(component->reflectionTexture, reflection);
  EXPECT_EQ(component->refractionTexture, refraction);
  EXPECT_EQ(OwnMaterialOf(*ship), material);  // the same instance, fetched again
  EXPECT_EQ(material->GetTexture("_Reflection"), reflection);
  EXPECT_EQ(material->GetTexture("_Refraction"), refraction);
  Frames(1);
  EXPECT_EQ(reflection->drawCount(), 2);
  EXPECT_EQ(component->offscreenCam, cam);
  EXPECT_EQ(ship->transform().childCount(), 1);  // no second hidden camera
}

TEST_F(ShipReflection, WithoutRenderReflectionNoTexturesAndNothingOnTheScreen) {
  component->renderCamera = mainCamera;
  component->renderReflection = false;
  Frames(2);
  EXPECT_TRUE(component->isFandCamera);
  EXPECT_EQ(component->reflectionTexture, nullptr);
  EXPECT_EQ(component->refractionTexture, nullptr);
  // The hidden camera is made here too, but has no texture to draw into. Rendering it without a
  // target would put its view on the screen, so both passes must be skipped.
  ASSERT_NE(component->offscreenCam, nullptr);
  EXPECT_TRUE(OnlyTheMainCameraDrewTheScreen());
  EXPECT_TRUE(log.errors.empty());
}

}  // namespace
}  // namespace kvl::render_test
