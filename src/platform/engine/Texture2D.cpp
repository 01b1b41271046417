/*
 * Stores texture pixels in one row-by-row vector and treats sprites as rectangles over it. Access
 * from code passes RequireReadable before any coordinate or size check, so an unreadable texture
 * is reported first. Drawing goes through Sample instead: Sprite::Sample maps its own 0..1 range
 * into the texture's, and Texture2D::Sample picks the nearest pixel without asking whether it is
 * readable.
 */
#include "platform/engine/Texture2D.h"

#include <cmath>
#include <stdexcept>

namespace kvl::engine {

namespace {
// Rounds to the nearest step: 0.5 becomes 127.5 and then 128. The clamp keeps the result within a
// byte.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

std::string SizeText(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }
}  // namespace

Color32 Color32::FromColor(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

Color Color32::ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

Texture2D::Texture2D(int width, int height) : Object("Texture2D"), width_(width), height_(height) {
  // Tested before the pixels are allocated; the largest size takes 16384 * 16384 pixels of four
  // bytes, 1 GiB.
  if (width < 1 || height < 1 || width > kMaxSize || height > kMaxSize)
    throw std::invalid_argument("texture size " + SizeText(width, height) + " is outside 1.." +
                                std::to_string(kMaxSize));
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Color32{0, 0, 0, 0});
}

std::size_t Texture2D::IndexOf(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the " +
                            SizeText(width_, height_) + " texture");
  // In a texture 4 pixels wide, (1, 2) is index 9.
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
}

void Texture2D::RequireReadable() const {
  if (!readable_) throw std::logic_error("texture " + name() + " is not readable");
}

Color32 Texture2D::GetPixel32(int x, int y) const {
  RequireReadable();
  return pixels_[IndexOf(x, y)];
}

void Texture2D::SetPixel32(int x, int y, Color32 c) {
  RequireReadable();
  pixels_[IndexOf(x, y)] = c;
}

// The reference is to the live pixels, so later writes show through it; copy it to keep a
// snapshot.
const std::vector<Color32>& Texture2D::GetPixels32() const {
  RequireReadable();
  return pixels_;
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable) {
  if (makeNoLongerReadable) readable_ = false;
}

Color32 Texture2D::Sample(float u, float v) const {
  // At width 4, u = 0.6 gives 2.4 and pixel 2; u = 1 gives 4, which the clamp brings back to 3.
  int x = std::clamp(static_cast<int>(std::floor(u * static_cast<float>(width_))), 0, width_ - 1);
  int y = std::clamp(static_cast<int>(std::floor(v * static_cast<float>(height_))), 0, height_ - 1);
  return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void Texture2D::SetPixels32(std::vector<Color32> pixels) {
  RequireReadable();
  // IndexOf checks coordinates against the width and height only, so the vector must keep exactly
  // this length.
  if (pixels.size() != pixels_.size())
    throw std::invalid_argument(std::to_string(pixels.size()) + " pixels do not fill a " + SizeText(width_, height_) +
                                " texture");
  pixels_ = std::move(pixels);
}

Sprite::Sprite(std::string name, std::shared_ptr<Texture2D> texture, Rect rect)
    : Object(std::move(name)), texture_(std::move(texture)), rect_(rect) {
  // Tests the member because the parameter has been moved from; this->name() is used for the same
  // reason.
  if (!texture_) throw std::invalid_argument("sprite " + this->name() + " needs a texture");
  const float w = static_cast<float>(texture_->width()), h = static_cast<float>(texture_->height());
  // Only a rect with both sizes zero counts as empty, and its x and y are then ignored. With just
  // one size zero it fails the next check.
  if (rect_.width == 0 && rect_.height == 0) rect_ = {0, 0, w, h};
  if (rect_.x < 0 || rect_.y < 0 || rect_.width <= 0 || rect_.height <= 0 || rect_.xMax() > w || rect_.yMax() > h)
    throw std::invalid_argument("sprite " + this->name() + "'s rect lies outside its " +
                                SizeText(texture_->width(), texture_->height()) + " texture");
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot) {
  auto sprite = std::make_shared<Sprite>("Sprite", std::move(texture), rect);
  sprite->pivot_ = pivot;
  return sprite;
}

Color32 Sprite::Sample(float u, float v) const {
  const float w = static_cast<float>(texture_->width()), h = static_cast<float>(texture_->height());
  // For a rect at x 32, 32 wide, in a 64-wide texture, u = 0.5 becomes (32 + 16) / 64 = 0.75,
  // which is pixel 48.
  return texture_->Sample((rect_.x + Clamp01(u) * rect_.width) / w, (rect_.y + Clamp01(v) * rect_.height) / h);
}

}  // namespace kvl::engine
