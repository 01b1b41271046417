/*
 * Tests what a camera draws, in which order and into which target, by reading the record a draw
 * leaves behind rather than pixels. Camera::Render fills a RenderContents with its id, matrices
 * and visible renderers, and writes it to the target texture or, without one, to
 * Graphics::screen(). Image effects and Graphics::Blit then carry that record from texture to
 * texture and add the material passes used. The screen record and the culling flag are static
 * state, so the fixture resets Graphics before and after each test.
 */
#include <gmock/gmock.h>

#include <stdexcept>

#include "EngineTestUtil.h"
#include "platform/engine/Graphics.h"
#include "platform/engine/Material.h"
#include "platform/engine/RenderTexture.h"
#include "platform/engine/Renderer.h"

namespace kvl::engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Passes every image on, noting its order, through an optional material.
class NoteEffect : public ScriptComponent, public ImageEffect {
 public:
  // The journal is borrowed, not owned, and must outlive the component.
  NoteEffect(Journal* journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}
  void OnRenderImage(const std::shared_ptr<RenderTexture>& source,
                     const std::shared_ptr<RenderTexture>& destination) override {
    journal_->push_back(tag_);
    // Holding the pointers lets a test look at a temporary's size after the render is over.
    sources.push_back(source);
    if (material) Graphics::Blit(source, destination, *material);
    else Graphics::Blit(source, destination);
  }
  std::shared_ptr<Material> material;
  std::vector<std::shared_ptr<RenderTexture>> sources;

 private:
  Journal* journal_;
  std::string tag_;
};

// Gives each test a clean Graphics state, a 200 by 100 screen and one camera.
class RenderCamera : public EngineTest {
 protected:
  RenderCamera() {
    Graphics::Reset();
    Screen::SetResolution(200, 100);
    camObject = GameObject::Create("Cam");
    cam = camObject->AddComponent<Camera>();  // at the origin, looking along +Z
  }
  ~RenderCamera() override { Graphics::Reset(); }

  std::shared_ptr<Renderer> Thing(const std::string& name, Vector3 at, int layer = 0) {
    auto go = GameObject::Create(name);
    go->transform().set_position(at);
    go->set_layer(layer);
    return go->AddComponent<Renderer>();
  }

  std::shared_ptr<GameObject> camObject;
  std::shared_ptr<Camera> cam;
};

// Apart from the first, each renderer has one reason to be left out: behind the camera, too far
// away, on a masked layer, disabled, or on an inactive object.
TEST_F(RenderCamera, DrawsTheRenderersInViewIntoItsTarget) {
  auto seen = Thing("Seen", {0, 0, 10});
  auto behind = Thing("Behind", {0, 0, -10});
  auto far = Thing("Far", {0, 0, 2000});
  auto masked = Thing("Masked", {0, 0, 10}, 4);
  auto disabled = Thing("Disabled", {0, 0, 10});
  disabled->set_enabled(false);
  auto inactive = Thing("Inactive", {0, 0, 10});
  inactive->gameObject()->SetActive(false);

  auto target = std::make_shared<RenderTexture>(64, 64, 0);
  cam->targetTexture = target;
  // Bit 4 is cleared (0x10 is 1 << 4), which hides layer 4 and leaves the other layers visible.
  cam->cullingMask = ~0x10;
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color::white();
  cam->set_enabled(false);  // rendering by hand works regardless
  Graphics::set_invertCulling(true);
  cam->Render();

  const RenderContents& c = target->contents();
  EXPECT_TRUE(c.drawn);
  EXPECT_EQ(c.cameraId, cam->GetInstanceID());
  // The match is exact, so a renderer that should have been left out fails the test as surely as a
  // missing one.
  EXPECT_THAT(c.renderers, ElementsAre(seen->GetInstanceID()));
  EXPECT_EQ(c.clearFlags, CameraClearFlags::SolidColor);
  EXPECT_EQ(c.clearColor, Color::white());
  EXPECT_EQ(c.cullingMask, ~0x10);
  EXPECT_TRUE(c.invertCulling);
  EXPECT_EQ(c.projection, cam->projectionMatrix());
  EXPECT_EQ(c.worldToCamera, cam->worldToCameraMatrix());
  EXPECT_EQ(target->drawCount(), 1);
  EXPECT_FALSE(Graphics::screen().drawn);  // the target took it
}

TEST_F(RenderCamera, MatricesSetByHandDecideWhatIsDrawn) {
  auto ahead = Thing("Ahead", {0, 0, 10});
  auto aside = Thing("Aside", {10, 0, 0});
  cam->Render();
  EXPECT_THAT(Graphics::screen().renderers, ElementsAre(ahead->GetInstanceID()));
  // A view turned to +X by hand, though the transform did not move.
  Matrix4x4 view = Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::Rotate(Quaternion::Euler(0, 90, 0)).inverse();
  // View space looks along -Z, hence the flip after the inverse turn. The point (10, 0, 0) turns
  // to (0, 0, 10) and flips to (0, 0, -10), in front of the camera; (0, 0, 10) lands at (-10, 0,
  // 0), off to the side.
  cam->set_worldToCameraMatrix(view);
  cam->Render();
  EXPECT_THAT(Graphics::screen().renderers, ElementsAre(aside->GetInstanceID()));
  EXPECT_EQ(Graphics::screen().worldToCamera, view);
}

TEST_F(RenderCamera, PixelSizeFollowsTheTargetAndAspectMayBeSet) {
  // 200 / 100, taken from the screen while the camera has no target.
  EXPECT_FLOAT_EQ(cam->aspect(), 2);
  cam->targetTexture = std::make_shared<RenderTexture>(128, 128, 0);
  EXPECT_EQ(cam->pixelRect(), (Rect{0, 0, 128, 128}));
  EXPECT_FLOAT_EQ(cam->aspect(), 1);
  cam->set_aspect(1.5f);
  EXPECT_FLOAT_EQ(cam->aspect(), 1.5f);
  // In a perspective matrix the X scale is the Y scale divided by the aspect, so their ratio gives
  // the aspect back.
  EXPECT_NEAR(cam->projectionMatrix()(1, 1) / cam->projectionMatrix()(0, 0), 1.5f, 1e-5);
  // Drops the value set by hand, so the aspect follows the 128 by 128 target again.
  cam->ResetAspect();
  EXPECT_FLOAT_EQ(cam->aspect(), 1);
}

TEST_F(RenderCamera, ImageEffectsChainFromTheDrawToTheTarget) {
  auto seen = Thing("Seen", {0, 0, 10});
  // Effects run in the order they were added to the camera's object.
  auto first = camObject->AddComponent<NoteEffect>(&journal, "first");
  auto second = camObject->AddComponent<NoteEffect>(&journal, "second");
  auto off = camObject->AddComponent<NoteEffect>(&journal, "off");
  off->set_enabled(false);
  first->material = std::make_shared<Material>(std::make_shared<Shader>("Test/TwoPass", 2));
  // Width and height differ, so swapping them for the temporaries would show.
  auto target = std::make_shared<RenderTexture>(32, 16, 0);
  cam->targetTexture = target;
  cam->Render();

  EXPECT_THAT(Take(), ElementsAre("first", "second"));
  ASSERT_EQ(first->sources.size(), 1u);
  EXPECT_EQ(first->sources[0]->width(), 32);  // temporaries take the target's size
  EXPECT_EQ(first->sources[0]->height(), 16);
  // An effect in the middle of the chain reads a temporary; the target is written only by the last
  // one.
  EXPECT_NE(second->sources[0], target);
  const RenderContents& c = target->contents();
  EXPECT_EQ(c.cameraId, cam->GetInstanceID());
  EXPECT_THAT(c.renderers, ElementsAre(seen->GetInstanceID()));
  const int mat = first->material->GetInstanceID();
  // A Blit without a pass number runs both passes. They were noted on the first effect's output
  // and must survive the second effect's plain copy.
  EXPECT_THAT(c.passes, ElementsAre(std::pair{mat, 0}, std::pair{mat, 1}));
}

TEST_F(RenderCamera, BlitCopiesAndChecksItsArguments) {
  auto source = std::make_shared<RenderTexture>(8, 8, 0);
  // A record filled in by hand, whose id 42 makes it recognisable wherever it is copied.
  RenderContents drawn;
  drawn.drawn = true;
  drawn.cameraId = 42;
  source->Write(drawn);
  Material twoPass(std::make_shared<Shader>("Test/TwoPass", 2));

  // A null destination stands for the screen, while a null source is refused below.
  Graphics::Blit(source, nullptr);
  EXPECT_EQ(Graphics::screen().cameraId, 42);
  EXPECT_THAT(Graphics::screen().passes, IsEmpty());
  auto dest = std::make_shared<RenderTexture>(8, 8, 0);
  Graphics::Blit(source, dest, twoPass, 1);
  EXPECT_THAT(dest->contents().passes, ElementsAre(std::pair{twoPass.GetInstanceID(), 1}));
  EXPECT_TRUE(source->contents().passes.empty());  // the source is unchanged

  EXPECT_THROW(Graphics::Blit(nullptr, dest), std::invalid_argument);
  // A shader with two passes has passes 0 and 1, so 2 is one too many.
  EXPECT_THROW(Graphics::Blit(source, dest, twoPass, 2), std::invalid_argument);
  EXPECT_THROW(Graphics::Blit(source, dest, twoPass, -2), std::invalid_argument);
  EXPECT_EQ(dest->drawCount(), 1);  // refused copies write nothing
}

TEST_F(RenderCamera, FrameDrawGoesLowestDepthFirstAndSkipsDisabledCameras) {
  // This camera was created first but has the higher depth. Drawing in creation order would leave
  // the other camera's id on the screen.
  cam->depth = 5;
  auto low = GameObject::Create("Low")->AddComponent<Camera>();
  low->depth = -1;
  auto hidden = GameObject::Create("Hidden")->AddComponent<Camera>();
  hidden->set_enabled(false);
  // Its own target gives the disabled camera a draw count that can be checked apart from the
  // screen.
  hidden->targetTexture = std::make_shared<RenderTexture>(8, 8, 0);
  Graphics::RenderCameras();
  EXPECT_EQ(Graphics::screen().cameraId, cam->GetInstanceID());  // drawn last
  EXPECT_EQ(hidden->targetTexture->drawCount(), 0);
}

TEST_F(RenderCamera, ADestroyedCameraRefusesToRender) {
  // Destroying the object also ends its camera. The pointer held by the fixture stays valid, so
  // the call reaches Render and is refused there.
  Object::DestroyImmediate(camObject);
  EXPECT_THROW(cam->Render(), std::logic_error);
}

}  // namespace
}  // namespace kvl::engine::test
