#pragma once
// Settings of graphics and renderers that their engine classes do not hold: a graphic's
// own material and a renderer's material slot.
// They are kept beside the object, by its identity, for as long as it lives.  Main thread.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/Material.h"

namespace kvl::engine::ui {

// A graphic's own material, or null for the widget's default.
std::shared_ptr<Material> GetMaterial(const Graphic& g);
void SetMaterial(const Graphic& g, std::shared_ptr<Material> material);

// A renderer's shared material slot.
std::shared_ptr<Material> GetSharedMaterial(const Component& renderer);
void SetSharedMaterial(const Component& renderer, std::shared_ptr<Material> material);
// The renderer's own instance of its slot's material (made at the first request and kept
// in the slot), or null for an empty slot.
std::shared_ptr<Material> GetOwnMaterial(const Component& renderer);

}  // namespace kvl::engine::ui
