/*
 * Checks how SetRefractionAndReflection uses a hidden camera to draw a mirrored view of the scene
 * into a texture on the water's material. The component sets itself up as soon as it wakes, which
 * happens in the fixture's constructor, so tests can look at textures and bindings before a frame
 * has run. Later frames draw with that camera, and the contents and draw counts recorded by the
 * textures show what was drawn and how often. The flags reflectionIsOff and refractionIsOff let
 * their pass run when they are true.
 */
#include "render_fixture.h"
#include "scene/SetRefractionAndReflection.h"

namespace kvl::render_test {
namespace {

using ::testing::ElementsAre;

class SeaReflection : public SeaScene {
 protected:
  SeaReflection() {
    sea = WaterObject("Sea");
    component = sea->AddComponent<SetRefractionAndReflection>();
    // Taken from the renderer after the component woke; the first test checks that the component
    // holds the same instance.
    material = OwnMaterialOf(*sea);
  }
  std::shared_ptr<GameObject> sea;
  std::shared_ptr<SetRefractionAndReflection> component;
  std::shared_ptr<Material> material;
};

TEST_F(SeaReflection, WakeMakesTexturesHiddenCameraAndBindsTheReflection) {
  for (const auto& t : {component->reflectionTexture, component->refractionTexture}) {
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 512);
    EXPECT_EQ(t->height(), 512);
    EXPECT_EQ(t->depth(), 0);
    EXPECT_EQ(t->wrapMode, TextureWrapMode::Clamp);
    EXPECT_TRUE(t->isPowerOfTwo);
  }
  EXPECT_NE(component->reflectionTexture, component->refractionTexture);
  // The renderer's own instance, not the shared material, gets the texture.
  EXPECT_EQ(component->material, material);
  EXPECT_NE(material, sharedMaterial);
  EXPECT_EQ(material->GetTexture("_Reflection"), component->reflectionTexture);
  EXPECT_FALSE(material->HasProperty("_Refraction"));
  EXPECT_FALSE(sharedMaterial->HasProperty("_Reflection"));

  auto cam = component->offscreenCam;
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->gameObject()->name(), "ReflectionRefractionCamera");
  EXPECT_EQ(component->offscreenCamTF, cam->transform_ptr());
  EXPECT_EQ(cam->transform().parent(), sea->transform_ptr());
  // Disabled, so the engine does not draw it by itself; it renders when the component asks for it.
  EXPECT_FALSE(cam->enabled());
  EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
  EXPECT_EQ(cam->depth, -1);
  EXPECT_EQ(cam->backgroundColor, Color::white());
  // -1 has all 32 bits set, so no layer is left out.
  EXPECT_EQ(cam->cullingMask, -1);
  EXPECT_EQ(cam->fieldOfView, 90);
  EXPECT_EQ(cam->targetTexture, component->reflectionTexture);
  EXPECT_EQ(component->mainCamera, mainCamera);
  EXPECT_EQ(component->mainCameraTF, mainCamera->transform_ptr());
  // Tests the depth bit alone and leaves the other bits of the mode free.
  EXPECT_NE(mainCamera->depthTextureMode & DepthTextureMode::Depth, 0);
}

// The object is created inactive so that its fields can be filled before the component wakes. What
// is already set is kept, and only the missing refraction texture is made. The layer mask is
// copied to the hidden camera on waking, so a later change does not reach it.
TEST_F(SeaReflection, SceneGivenTexturesAndLayersAreKept) {
  auto given = std::make_shared<RenderTexture>(256, 256, 16);
  auto other = WaterObject("Other sea", false);  // wakes when activated
  auto c = other->AddComponent<SetRefractionAndReflection>();
  c->reflectionTexture = given;
  c->renderLayers.value = 0x3;
  other->SetActive(true);
  EXPECT_EQ(c->reflectionTexture, given);
  EXPECT_EQ(c->refractionTexture->width(), 512);
  EXPECT_EQ(OwnMaterialOf(*other)->GetTexture("_Reflection"), given);
  EXPECT_EQ(c->offscreenCam->cullingMask, 0x3);
  c->renderLayers.value = 0x1;  // too late for the camera
  Frames(1);
  EXPECT_EQ(c->offscreenCam->cullingMask, 0x3);
}

// The expected values put the water at height 1, so a height h is mirrored to 2 - h: the camera at
// 5 draws from -3, and after its move to 7 from -5.
TEST_F(SeaReflection, EachFrameRendersTheMirroredClippedView) {
  Frames(1);
  const RenderContents& c = component->reflectionTexture->contents();
  ASSERT_TRUE(c.drawn);
  EXPECT_EQ(c.cameraId, component->offscreenCam->GetInstanceID());
  EXPECT_TRUE(Approximately(c.position, {0, -3, 0}));
  EXPECT_TRUE(Approximately(c.rotation, Quaternion::identity()));
  ExpectMatrix(c.worldToCamera, Expected::MirroredView(), "world to camera");
  // Clipping at the water changes the depth row of the projection, while the horizontal scale in
  // m[0][0] must stay that of the main camera.
  ExpectRow2(c.projection, Expected::kReflectionRow2, "reflection projection");
  EXPECT_EQ(c.projection.m[0][0], mainCamera->projectionMatrix().m[0][0]);
  // Mirroring reverses the winding of triangles, so without the inversion the front faces would be
  // culled.
  EXPECT_TRUE(c.invertCulling);
  EXPECT_FALSE(Graphics::invertCulling());  // only around the render
  EXPECT_THAT(c.renderers, ElementsAre(Id(above)));
  EXPECT_EQ(component->refractionTexture->drawCount(), 0);  // refraction is off by default
  EXPECT_TRUE(OnlyTheMainCameraDrewTheScreen());

  // The camera moves and turns: the hidden camera takes its angles, the view is mirrored.
  mainCamera->transform().set_position({2, 7, -1});
  mainCamera->transform().set_eulerAngles({30, 20, 0});
  Frames(1);
  const RenderContents& moved = component->reflectionTexture->contents();
  EXPECT_TRUE(Approximately(moved.position, {2, -5, -1}));
  // The mirrored view of a mirrored point must equal the main view of the point itself; height 4
  // becomes 2 - 4 = -2.
  const Vector3 p{1, 4, 6}, mirrored{1, -2, 6};
  EXPECT_TRUE(Approximately(moved.worldToCamera.MultiplyPoint3x4(mirrored),
                            mainCamera->worldToCameraMatrix().MultiplyPoint3x4(p), 1e-4f));
  EXPECT_TRUE(Approximately(component->offscreenCamTF->eulerAngles(), {30, 20, 0}, 1e-3f));
  EXPECT_EQ(component->reflectionTexture->drawCount(), 2);
}

// Setting refractionIsOff to true turns the second pass on. It draws from the main camera's own
// position with normal culling and shows the object below the water, while the reflection still
// shows the one above.
TEST_F(SeaReflection, RefractionPassRendersBelowTheWaterWithBothClips) {
  component->refractionIsOff = true;
  const auto reflection = component->reflectionTexture, refraction = component->refractionTexture;
  Frames(2);
  EXPECT_EQ(component->reflectionTexture, reflection);  // made once, reused
  EXPECT_EQ(component->refractionTexture, refraction);
  EXPECT_EQ(reflection->drawCount(), 2);
  EXPECT_EQ(refraction->drawCount(), 2);
  EXPECT_THAT(reflection->contents().renderers, ElementsAre(Id(above)));

  const RenderContents& c = refraction->contents();
  EXPECT_TRUE(Approximately(c.position, {0, 5, 0}));
  ExpectMatrix(c.worldToCamera, Expected::View(), "world to camera");
  ExpectRow2(c.projection, Expected::kTwoClipsRow2, "refraction projection");
  EXPECT_FALSE(c.invertCulling);
  EXPECT_THAT(c.renderers, ElementsAre(Id(below)));
  // The unclipped projection is back on the hidden camera.
  ExpectRow2(component->offscreenCam->projectionMatrix(), Expected::kUnclippedRow2, "after the pass");
}

// Switching off clears the material slot and the hidden camera's target, but the component keeps
// its texture, so switching on binds the same one again.
TEST_F(SeaReflection, SetUpReflectionSwitchesThePassAndTheBinding) {
  const auto texture = component->reflectionTexture;
  component->SetUpReflection(false);
  EXPECT_FALSE(component->reflectionIsOff);
  EXPECT_EQ(material->GetTexture("_Reflection"), nullptr);
  EXPECT_EQ(component->offscreenCam->targetTexture, nullptr);
  Frames(2);
  EXPECT_EQ(texture->drawCount(), 0);
  // With its target cleared, the hidden camera would draw on the screen if it were still rendered.
  EXPECT_TRUE(OnlyTheMainCameraDrewTheScreen());

  component->SetUpReflection(true);
  EXPECT_TRUE(component->reflectionIsOff);
  EXPECT_EQ(material->GetTexture("_Reflection"), texture);
  EXPECT_EQ(component->offscreenCam->targetTexture, texture);
  Frames(1);
  EXPECT_EQ(texture->drawCount(), 1);

  // A texture written by script is drawn into at once and bound at the next switch.
  auto replacement = std::make_shared<RenderTexture>(64, 64, 0);
  component->reflectionTexture = replacement;
  Frames(1);
  EXPECT_EQ(replacement->drawCount(), 1);
  EXPECT_EQ(material->GetTexture("_Reflection"), texture);
  component->SetUpReflection(true);
  EXPECT_EQ(material->GetTexture("_Reflection"), replacement);

  component->SetUpRefraction(true);  // changes nothing
  EXPECT_FALSE(component->refractionIsOff);
}

// The calls alternate: 10, then 0.4, then 10 again. OffHighlight is true after the weak value, and
// the next call then sets the strong one.
TEST_F(SeaReflection, SetUpHighlightAlternatesStrongAndWeak) {
  for (float want : {10.0f, 0.4f}) {
    component->SetUpHighlight();
    EXPECT_FLOAT_EQ(material->GetFloat("_Strength"), want);
  }
  EXPECT_TRUE(component->OffHighlight);
  component->SetUpHighlight();
  EXPECT_FLOAT_EQ(material->GetFloat("_Strength"), 10);
}

// At 200 by 100 the aspect is 2, and with a 90 degree field of view the horizontal scale becomes 1
// / (2 tan 45) = 0.5.
TEST_F(SeaReflection, ScreenChangesReachTheViewNotTheTextures) {
  Frames(1);
  const auto texture = component->reflectionTexture;
  Screen::SetResolution(200, 100);
  Frames(1);
  EXPECT_EQ(component->reflectionTexture, texture);
  EXPECT_EQ(texture->width(), 512);
  EXPECT_FLOAT_EQ(component->offscreenCam->aspect(), 2);
  EXPECT_NEAR(texture->contents().projection.m[0][0], 0.5f, 1e-5);
}

TEST_F(SeaReflection, NoPassesWhileDisabledOrAfterDestruction) {
  component->set_enabled(false);
  Frames(1);
  EXPECT_EQ(component->reflectionTexture->drawCount(), 0);
  component->set_enabled(true);
  Frames(1);
  EXPECT_EQ(component->reflectionTexture->drawCount(), 1);
  // This pointer keeps the texture, and so its draw count, readable after the sea is destroyed.
  const auto texture = component->reflectionTexture;
  Object::Destroy(sea);
  Frames(2);
  EXPECT_EQ(texture->drawCount(), 1);
  EXPECT_TRUE(log.errors.empty());
}

// DestroyImmediate removes the camera before the new component wakes and looks for one. Its
// textures are still made, but no pass is drawn, and the calls must cope with a null material. The
// fixture's own sea, which found the camera earlier, runs in the same frame and must not log an
// error either.
TEST_F(SeaReflection, WithoutMainCameraOrRendererNothingFails) {
  Object::DestroyImmediate(mainCamera->gameObject());
  auto bare = GameObject::Create("Bare sea");
  auto c = bare->AddComponent<SetRefractionAndReflection>();
  EXPECT_EQ(c->mainCamera, nullptr);
  EXPECT_EQ(c->material, nullptr);
  c->SetUpHighlight();
  c->SetUpReflection(false);
  Frames(1);
  EXPECT_EQ(c->reflectionTexture->drawCount(), 0);
  EXPECT_TRUE(log.errors.empty());
}

}  // namespace
}  // namespace kvl::render_test
