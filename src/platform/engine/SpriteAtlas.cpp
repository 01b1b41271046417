/*
 * Keeps sprites in a vector in the order added; duplicate names are accepted, and GetSprite
 * returns the earliest.
 */
#include "platform/engine/SpriteAtlas.h"

#include <algorithm>
#include <stdexcept>

namespace kvl::engine {

void SpriteAtlas::Add(std::shared_ptr<Sprite> sprite) {
  if (!sprite) throw std::invalid_argument("cannot add a null sprite to atlas " + name());
  sprites_.push_back(std::move(sprite));
}

int SpriteAtlas::GetSprites(std::span<std::shared_ptr<Sprite>> out) const {
  // With three sprites and a span of five, three are written and the last two slots stay as they
  // were.
  const std::size_t n = std::min(out.size(), sprites_.size());
  std::copy_n(sprites_.begin(), n, out.begin());
  return static_cast<int>(n);
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(std::string_view name) const {
  for (const auto& s : sprites_)
    if (s->name() == name) return s;
  return nullptr;
}

}  // namespace kvl::engine
