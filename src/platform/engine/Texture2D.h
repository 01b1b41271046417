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
  // Pixel access from code: true until Apply(..., true).  The access functions below
  // (all but Sample) throw std::logic_error on a texture that is not readable.
  bool isReadable() const { return readable_; }
  // (0, 0) is the bottom-left pixel.  Out-of-range coordinates throw std::out_of_range.
  Color32 GetPixel32(int x, int y) const;
  Color GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }
  void SetPixel(int x, int y, Color c) { SetPixel32(x, y, Color32::FromColor(c)); }
  void SetPixel32(int x, int y, Color32 c);
  // Nearest pixel at normalised coordinates (u, v), clamped to the edges: what drawing
  // sees, readable or not.
  Color32 Sample(float u, float v) const;
  // Rows bottom first, width() pixels a row.
  const std::vector<Color32>& GetPixels32() const;
  // Throws std::invalid_argument unless pixels.size() == width() * height().
  void SetPixels32(std::vector<Color32> pixels);
  // Uploads to the GPU on a real engine; here it only ends pixel access from code when
  // makeNoLongerReadable is set.
  void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);

 private:
  std::size_t IndexOf(int x, int y) const;
  void RequireReadable() const;
  int width_;
  int height_;
  bool readable_ = true;
  std::vector<Color32> pixels_;
};

class Sprite : public Object {
 public:
  // `rect` in texture pixels; the whole texture when left empty.  Throws
  // std::invalid_argument for a null texture or a rect outside it.
  Sprite(std::string name, std::shared_ptr<Texture2D> texture, Rect rect = {});
  const char* TypeName() const override { return "Sprite"; }

  // Made from a whole texture or a part; the pivot, normalised within the rect, only
  // comes along (nothing here draws around it).  Throws as the constructor does.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f});

  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  const Rect& rect() const { return rect_; }
  Vector2 pivot() const { return pivot_; }
  // The sprite's pixel at normalised coordinates inside its rect.
  Color32 Sample(float u, float v) const;

 private:
  std::shared_ptr<Texture2D> texture_;
  Rect rect_;
  Vector2 pivot_{0.5f, 0.5f};
};

}  // namespace kvl::engine
