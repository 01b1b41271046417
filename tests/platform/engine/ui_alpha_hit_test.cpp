// Presses on an image with an alpha hit-test threshold: transparent pixels let the
// press through to what lies behind.
#include "UiTestUtil.h"

namespace kvl::engine::test {
namespace {

using ::testing::ElementsAre;

// Four 50-pixel columns over x = 100..300 with alphas 0, 127, 128 and 255.
constexpr std::uint8_t kAlphas[] = {0, 127, 128, 255};

class AlphaHitTest : public UiTest {
 protected:
  void SetUp() override {
    back = Element("Back", canvasObject, 0, 0, 400, 400);
    back->AddComponent<DownOnlyProbe>(&journal, "back");
    button = Element("Button", canvasObject, 100, 100, 200, 100);
    button->AddComponent<DownOnlyProbe>(&journal, "button");
    image = button->GetComponent<Image>();
    image->sprite = ColumnSprite(0);
  }
  // The columns in a texture of `margin` empty pixels on each side, as in an atlas.
  static std::shared_ptr<Sprite> ColumnSprite(int margin) {
    auto tex = std::make_shared<Texture2D>(4 + 2 * margin, 1);
    for (int x = 0; x < 4; ++x) tex->SetPixel32(margin + x, 0, {255, 255, 255, kAlphas[x]});
    return Sprite::Create(tex, {static_cast<float>(margin), 0, 4, 1});
  }
  // Who takes a press at (x, 150).
  std::string PressAt(float x) {
    MoveMouse(x, 150);
    Press();
    Frames(1);
    Release();
    Frames(1);
    Journal j = Take();
    return j.size() == 1 ? j[0] : ::testing::PrintToString(j);
  }
  std::shared_ptr<GameObject> back, button;
  std::shared_ptr<Image> image;
};

TEST_F(AlphaHitTest, PixelsBelowTheThresholdLetThePressThrough) {
  const struct {
    float threshold;
    float x;
    const char* taker;
  } cases[] = {
      {0, 125, "button.Down"},      // no threshold: the whole rectangle
      {0.5f, 125, "back.Down"},     // alpha 0
      {0.5f, 175, "back.Down"},     // alpha 127/255, just below
      {0.5f, 225, "button.Down"},   // alpha 128/255, just above
      {0.5f, 299, "button.Down"},   // alpha 255 at the right edge
      {1, 225, "back.Down"},
      {1, 275, "button.Down"},
      {1.5f, 275, "back.Down"},     // above any alpha
      {0.5f, 350, "back.Down"},     // outside the rectangle
  };
  for (const auto& c : cases) {
    image->alphaHitTestMinimumThreshold = c.threshold;
    EXPECT_EQ(PressAt(c.x), c.taker) << "threshold " << c.threshold << " at x " << c.x;
  }
}

TEST_F(AlphaHitTest, TheSpritesOwnPixelsCountWhereverTheRectangleLies) {
  image->alphaHitTestMinimumThreshold = 0.5f;
  image->sprite = ColumnSprite(3);  // a part of a larger texture
  EXPECT_EQ(PressAt(125), "back.Down");
  EXPECT_EQ(PressAt(275), "button.Down");
  // Turned half a turn about its centre: the opaque columns are now on the left.
  auto& rt = static_cast<RectTransform&>(button->transform());
  rt.set_pivot({0.5f, 0.5f});
  rt.set_anchoredPosition({200, 150});
  rt.set_localEulerAngles({0, 0, 180});
  EXPECT_EQ(PressAt(125), "button.Down");
  EXPECT_EQ(PressAt(275), "back.Down");
}

TEST_F(AlphaHitTest, WithoutReadablePixelsTheRectangleHits) {
  image->alphaHitTestMinimumThreshold = 0.5f;
  image->sprite->texture()->Apply(false, true);
  EXPECT_FALSE(image->sprite->texture()->isReadable());
  EXPECT_THROW(image->sprite->texture()->GetPixel32(0, 0), std::logic_error);
  EXPECT_EQ(PressAt(125), "button.Down");
  image->sprite = nullptr;
  EXPECT_EQ(PressAt(125), "button.Down");
}

}  // namespace
}  // namespace kvl::engine::test
