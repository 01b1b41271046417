#pragma once
// A sprite atlas: named sprites packed together, handed out as a set.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Texture2D.h"

namespace kvl::engine {

class SpriteAtlas : public Object {
 public:
  explicit SpriteAtlas(std::string name = "SpriteAtlas") : Object(std::move(name)) {}
  const char* TypeName() const override { return "SpriteAtlas"; }

  // Throws std::invalid_argument for a null sprite.
  void Add(std::shared_ptr<Sprite> sprite);
  int spriteCount() const { return static_cast<int>(sprites_.size()); }
  // Fills `out` from the start with the atlas's sprites, in the order added, and returns
  // how many were written (at most out.size()).
  int GetSprites(std::span<std::shared_ptr<Sprite>> out) const;
  // First sprite with this name, or null.
  std::shared_ptr<Sprite> GetSprite(std::string_view name) const;

 private:
  std::vector<std::shared_ptr<Sprite>> sprites_;
};

}  // namespace kvl::engine
