/*
 * Composes a screenshot in memory. CaptureScreenshotAsTexture makes a texture of the screen's
 * size, Compose fills it with the background and walks the canvases and their images, DrawImage
 * maps each image's rectangle to pixels, and Blend mixes in one pixel. Draw order matters, because
 * each blend reads what earlier images left there.
 */
#include "platform/engine/ScreenCapture.h"

#include <cmath>
#include <stdexcept>

#include "platform/engine/Camera.h"
#include "platform/engine/EngineEvents.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/Player.h"
#include "platform/engine/Screen.h"

namespace kvl::engine {

namespace {

Color Background() {
  auto cam = Camera::main();
  Color c = cam ? cam->backgroundColor : Color::black();
  c.a = 1;
  return c;
}

// First pixel whose centre lies at or after `edge`.
int FirstPixel(float edge) { return static_cast<int>(std::ceil(edge - 0.5f)); }

void Blend(Texture2D& tex, int x, int y, Color src) {
  const Color dst = tex.GetPixel(x, y);
  const float a = Clamp01(src.a);
  // A source channel of 1 at alpha 0.25 over 0 gives 0.25; the result is stored opaque.
  tex.SetPixel(x, y, {src.r * a + dst.r * (1 - a), src.g * a + dst.g * (1 - a), src.b * a + dst.b * (1 - a), 1});
}

void DrawImage(Texture2D& tex, const Image& img) {
  auto rt = img.rectTransform();
  if (!rt) return;
  const Rect full = rt->screenRect();
  if (full.width <= 0 || full.height <= 0) return;
  // The fill moves only the right edge. u is still measured over the full width, so a half-filled
  // image shows the left half of its sprite, not a squeezed whole.
  const float right = full.xMin() + full.width * (img.type == Image::Type::Filled ? img.fillAmount() : 1.0f);
  // Ranges are half-open: edges 10.5 and 12.5 give pixels 10 and 11, and a neighbour starting at
  // 12.5 begins with 12. Clamping to the texture keeps GetPixel and SetPixel from throwing.
  const int x0 = std::max(0, FirstPixel(full.xMin())), x1 = std::min(tex.width(), FirstPixel(right));
  const int y0 = std::max(0, FirstPixel(full.yMin())), y1 = std::min(tex.height(), FirstPixel(full.yMax()));
  for (int y = y0; y < y1; ++y) {
    const float v = (static_cast<float>(y) + 0.5f - full.y) / full.height;
    for (int x = x0; x < x1; ++x) {
      const float u = (static_cast<float>(x) + 0.5f - full.x) / full.width;
      Blend(tex, x, y, img.sprite ? img.color * img.sprite->Sample(u, v).ToColor() : img.color);
    }
  }
}

void Compose(Texture2D& tex) {
  const Color32 bg = Color32::FromColor(Background());
  tex.SetPixels32(std::vector<Color32>(tex.GetPixels32().size(), bg));
  // The canvas comparison draws an image only for the canvas it reports as its own, even if the
  // child search reaches it from another.
  for (const auto& canvas : Canvas::AllActive())
    for (const auto& img : canvas->gameObjectRaw()->GetComponentsInChildren<Image>())
      if (img->isActiveAndEnabled() && img->canvas() == canvas) DrawImage(tex, *img);
}

}  // namespace

bool ScreenCapture::frameRendered() { return FrameRendered(); }

std::shared_ptr<Texture2D> ScreenCapture::CaptureScreenshotAsTexture() {
  Player* p = Player::Current();
  if (p && p->inFrame() && !FrameRendered())
    throw std::logic_error("CaptureScreenshotAsTexture: the frame has not been rendered yet (capture from an "
                           "end-of-frame routine)");
  auto tex = std::make_shared<Texture2D>(Screen::width(), Screen::height());
  tex->set_name("Screenshot");
  Compose(*tex);
  return tex;
}

}  // namespace kvl::engine
