/*
 * Checks the rendered picture by reading single pixels back from a captured frame, along with size
 * and range checks on textures and sprites, filling a list from a sprite atlas, and the particle
 * cap and lifetimes. The capture tests put coloured images over a blue camera background, step
 * frames and compare exact colours. Their scripted component tries a capture in its update, where
 * it must fail, and on request at the end of the frame, where it must succeed.
 */
#include <gmock/gmock.h>

#include "UiTestUtil.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/ScreenCapture.h"
#include "platform/engine/SpriteAtlas.h"

namespace kvl::engine::test {
namespace {

class Capturer : public ScriptComponent {
 public:
  std::shared_ptr<Texture2D> shot;
  std::string failure;
  // Captures once, at the end of the frame in which it is asked to.
  void CaptureAtEndOfFrame() {
    // The request only registers the routine, so `shot` stays null until the next frame ends. The
    // routine holds a bare `this`, so the component has to be alive when it runs.
    StartEndOfFrameRoutine([this] {
      shot = ScreenCapture::CaptureScreenshotAsTexture();
      return false;
    });
  }
  void Update() override {
    // Catching the error here lets the frame go on to be drawn and keeps the text for the test. A
    // later success would not clear `failure`.
    try {
      ScreenCapture::CaptureScreenshotAsTexture();
    } catch (const std::logic_error& e) {
      failure = e.what();
    }
  }
};

class CaptureTest : public UiTest {
 protected:
  // With a pure blue background, a pixel that no image covers reads {0, 0, 255, 255}, which the
  // colour checks below rely on.
  CaptureTest() {
    auto cam = GameObject::Create("Main Camera");
    cam->set_tag("MainCamera");
    cam->AddComponent<Camera>()->backgroundColor = Color::blue();
    capturer = GameObject::Create("Shooter")->AddComponent<Capturer>();
  }
  std::shared_ptr<Image> Img(const std::string& name, float x, float y, float w, float h, Color c) {
    auto img = Element(name, canvasObject, x, y, w, h)->GetComponent<Image>();
    img->color = c;
    return img;
  }
  std::shared_ptr<Capturer> capturer;
};

TEST_F(CaptureTest, TheFrameIsCapturedAfterItHasBeenRendered) {
  Img("red", 0, 0, 100, 100, Color::red());
  auto half = Img("half", 200, 0, 100, 100, {0, 1, 0, 0.5f});
  auto filled = Img("filled", 400, 0, 100, 100, Color::white());
  filled->type = Image::Type::Filled;
  // Half of the 100 pixel width is filled from the left: x = 400 to 449 is white, and 450 already
  // shows the background.
  filled->set_fillAmount(0.5f);
  Frames(1);
  capturer->CaptureAtEndOfFrame();
  EXPECT_FALSE(capturer->shot);
  Frames(1);
  EXPECT_NE(capturer->failure.find("not been rendered"), std::string::npos);  // from Update
  ASSERT_TRUE(capturer->shot);
  const Texture2D& t = *capturer->shot;
  EXPECT_EQ(t.width(), Screen::width());
  EXPECT_EQ(t.height(), Screen::height());
  EXPECT_EQ(t.GetPixel32(50, 50), (Color32{255, 0, 0, 255}));
  // An image from 0 to 100 covers pixels 0 to 99, so (99, 99) is its last pixel and x = 100 lies
  // outside.
  EXPECT_EQ(t.GetPixel32(99, 99), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(t.GetPixel32(100, 50), (Color32{0, 0, 255, 255}));  // background
  // Half of 255 is 127.5, which rounds to 128 in both the green and the blue channel. The captured
  // frame stays opaque although the image is not.
  EXPECT_EQ(t.GetPixel32(250, 50), (Color32{0, 128, 128, 255}));  // half green over blue
  EXPECT_EQ(t.GetPixel32(449, 50), (Color32{255, 255, 255, 255}));
  EXPECT_EQ(t.GetPixel32(450, 50), (Color32{0, 0, 255, 255}));  // beyond the fill
  // Between frames the last frame is there to capture.
  EXPECT_EQ(ScreenCapture::CaptureScreenshotAsTexture()->GetPixel32(50, 50), (Color32{255, 0, 0, 255}));
}

TEST_F(CaptureTest, SpritesTintTheirImage) {
  auto tex = std::make_shared<Texture2D>(2, 1);
  tex->SetPixel(0, 0, Color::white());
  tex->SetPixel(1, 0, {1, 1, 1, 0});  // transparent right half
  auto img = Img("icon", 0, 0, 100, 100, Color::red());
  // The two texels stretch over 100 pixels, so x = 10 samples the white one, tinted red, and x =
  // 90 the transparent one, which leaves the blue behind it.
  img->sprite = std::make_shared<Sprite>("icon", tex);
  Frames(1);
  auto shot = ScreenCapture::CaptureScreenshotAsTexture();
  EXPECT_EQ(shot->GetPixel32(10, 10), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(shot->GetPixel32(90, 10), (Color32{0, 0, 255, 255}));
}

TEST(TextureTest, BadSizesAndCoordinatesAreRefused) {
  EXPECT_THROW(Texture2D(0, 5), std::invalid_argument);
  EXPECT_THROW(Texture2D(5, Texture2D::kMaxSize + 1), std::invalid_argument);
  Texture2D t(4, 2);
  EXPECT_EQ(t.GetPixel32(3, 1), (Color32{0, 0, 0, 0}));
  EXPECT_THROW(t.GetPixel32(4, 0), std::out_of_range);
  EXPECT_THROW(t.SetPixel(0, -1, Color::red()), std::out_of_range);
  // A 4 x 2 texture takes exactly 8 pixels; 7 are refused rather than filling a part.
  EXPECT_THROW(t.SetPixels32(std::vector<Color32>(7)), std::invalid_argument);
  auto tex = std::make_shared<Texture2D>(4, 4);
  EXPECT_THROW(Sprite("s", nullptr), std::invalid_argument);
  // The part would reach 2 + 4 = 6, past the texture's edge at 4.
  EXPECT_THROW(Sprite("s", tex, {2, 2, 4, 4}), std::invalid_argument);
}

TEST(SpriteAtlasTest, GetSpritesFillsAsManyAsFit) {
  auto tex = std::make_shared<Texture2D>(8, 8);
  SpriteAtlas atlas("ships");
  for (const char* n : {"a", "b", "c"}) atlas.Add(std::make_shared<Sprite>(n, tex));
  EXPECT_THROW(atlas.Add(nullptr), std::invalid_argument);
  ASSERT_EQ(atlas.spriteCount(), 3);
  // The vector's size is the capacity: the atlas fills existing slots in the order the sprites
  // were added and does not grow the list. Slots beyond the returned count keep their null.
  std::vector<std::shared_ptr<Sprite>> all(static_cast<std::size_t>(atlas.spriteCount()));
  EXPECT_EQ(atlas.GetSprites(all), 3);
  EXPECT_EQ(all[2]->name(), "c");
  std::vector<std::shared_ptr<Sprite>> two(2), five(5);
  EXPECT_EQ(atlas.GetSprites(two), 2);
  EXPECT_EQ(atlas.GetSprites(five), 3);
  EXPECT_EQ(five[3], nullptr);
  EXPECT_EQ(atlas.GetSprite("b"), all[1]);
  EXPECT_EQ(atlas.GetSprite("z"), nullptr);
}

TEST_F(EngineTest, ParticlesAreEmittedCappedAndExpire) {
  auto go = GameObject::Create("fx");
  auto ps = go->AddComponent<ParticleSystem>();
  ps->main.maxParticles = 10;
  ps->main.startLifetime = 0.1f;  // 5 frames
  ps->Emit(4);
  EmitParams p;
  p.startLifetime = 1;
  p.startSize = 3;
  p.rotation = 90;
  p.position = Vector3{1, 2, 3};
  // Four particles are alive already, so only 6 of these 20 fit under the cap of 10. They follow
  // the first four in the list, which makes index 4 the first with the overrides.
  ps->Emit(p, 20);
  EXPECT_EQ(ps->particleCount(), 10);
  EXPECT_EQ(ps->particles()[4].startSize, 3);
  EXPECT_EQ(ps->particles()[4].position, (Vector3{1, 2, 3}));
  EXPECT_EQ(ps->particles()[0].startSize, 1);  // from the main settings
  EXPECT_THROW(ps->Emit(-1), std::invalid_argument);
  Frames(6);
  EXPECT_EQ(ps->particleCount(), 6);  // the short-lived ones are gone
  go->SetActive(false);
  // The remaining six live 1 second, or 50 frames, so 60 simulated frames would have removed them.
  Frames(60);
  EXPECT_EQ(ps->particleCount(), 6);  // not simulated while inactive
}

}  // namespace
}  // namespace kvl::engine::test
