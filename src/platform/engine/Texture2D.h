#pragma once
// Pixel assets: Texture2D (RGBA, 8 bits a channel, kept in memory; no GPU) and Sprite,
// a named rectangle of a texture.  Assets are engine Objects: they live while referenced
// and read as absent once destroyed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace kvl::engine {

struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;

  // Channels clamped to 0..1 and rounded.
  static Color32 FromColor(Color c);
  Color ToColor() const;
  friend constexpr bool operator==(Color32, Color32) = default;
};

class Texture2D : public Object {
 public:
  static constexpr int kMaxSize = 16384;

  // All pixels transparent black.  Throws std::invalid_argument unless both sizes are in
  // 1..kMaxSize.
  Texture2D(int width, int height);
  const char* TypeName() const override { return "Texture2D"; }

  int width() const { return width_; }
  int height() const { return height_; }
  // (0, 0) is the bottom-left pixel.  Out-of-range coordinates throw std::out_of_range.
  Color32 GetPixel32(int x, int y) const;
  Color GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }
  void SetPixel(int x, int y, Color c) { SetPixel32(x, y, Color32::FromColor(c)); }
  void SetPixel32(int x, int y, Color32 c);
  // Nearest pixel at normalised coordinates (u, v), clamped to the edges.
  Color32 Sample(float u, float v) const;
  // Rows bottom first, width() pixels a row.
  const std::vector<Color32>& GetPixels32() const { return pixels_; }
  // Throws std::invalid_argument unless pixels.size() == width() * height().
  void SetPixels32(std::vector<Color32> pixels);
  // Uploads to the GPU on a real engine; nothing to do here.
  void Apply() {}

 private:
  std::size_t IndexOf(int x, int y) const;
  int width_;
  int height_;
  std::vector<Color32> pixels_;
};

class Sprite : public Object {
 public:
  // `rect` in texture pixels; the whole texture when left empty.  Throws
  // std::invalid_argument for a null texture or a rect outside it.
  Sprite(std::string name, std::shared_ptr<Texture2D> texture, Rect rect = {});
  const char* TypeName() const override { return "Sprite"; }

  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  const Rect& rect() const { return rect_; }
  // The sprite's pixel at normalised coordinates inside its rect.
  Color32 Sample(float u, float v) const;

 private:
  std::shared_ptr<Texture2D> texture_;
  Rect rect_;
};

}  // namespace kvl::engine
