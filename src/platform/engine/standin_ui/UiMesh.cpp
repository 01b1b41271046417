/*
 * Turns a graphic into a list of coloured vertices and triangle indices. RebuildMesh starts from
 * an empty VertexHelper, lets the graphic or PopulateDefaultQuad fill it, then passes the same
 * helper through the modifiers, so each modifier sees what the earlier ones left. Modifiers can
 * unpack the mesh into a flat triangle stream, edit it and load it back through the helper's two
 * stream methods.
 */
#include "platform/engine/standin_ui/UiMesh.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/engine/GameObject.h"

namespace kvl::engine::ui {

namespace {
std::uint8_t Channel(float v) {
  // clamp passes a NaN through and lround has no defined result for one, so it becomes 0 here.
  if (std::isnan(v)) return 0;
  // Halves round away from zero: 0.5 gives 127.5 and so 128.
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

Color32 ToColor32(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

void VertexHelper::Clear() {
  vertices_.clear();
  indices_.clear();
}

void VertexHelper::AddTriangle(int a, int b, int c) {
  // All three indices are checked before any is stored, so a throw leaves the mesh unchanged and
  // GetUIVertexStream can index without checks.
  for (int i : {a, b, c})
    if (i < 0 || i >= currentVertCount()) throw std::out_of_range("VertexHelper: no vertex " + std::to_string(i));
  indices_.insert(indices_.end(), {a, b, c});
}

void VertexHelper::AddUIVertexQuad(const UIVertex (&quad)[4]) {
  // Taken before the vertices are added, so the quad may follow others: with 4 vertices present
  // the triangles are 4-5-6 and 6-7-4.
  const int start = currentVertCount();
  for (const UIVertex& v : quad) AddVert(v);
  AddTriangle(start, start + 1, start + 2);
  AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
  stream.clear();
  stream.reserve(indices_.size());
  // Shared corners are repeated, so one quad of 4 vertices gives a stream of 6.
  for (int i : indices_) stream.push_back(vertices_[static_cast<std::size_t>(i)]);
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
  Clear();
  const std::size_t whole = stream.size() - stream.size() % 3;
  vertices_.assign(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(whole));
  // Stream vertices are not merged again; the indices simply count 0, 1, 2 and up.
  for (std::size_t i = 0; i < whole; ++i) indices_.push_back(static_cast<int>(i));
}

void PopulateDefaultQuad(const Graphic& g, VertexHelper& vh) {
  vh.Clear();
  auto rt = g.rectTransform();
  if (!rt) return;
  const Rect r = rt->rect();
  const Color32 c = ToColor32(g.color);
  const UIVertex quad[4] = {{{r.x, r.y, 0}, c, {0, 0}},
                            {{r.x, r.y + r.height, 0}, c, {0, 1}},
                            {{r.x + r.width, r.y + r.height, 0}, c, {1, 1}},
                            {{r.x + r.width, r.y, 0}, c, {1, 0}}};
  vh.AddUIVertexQuad(quad);
}

VertexHelper RebuildMesh(Graphic& g) {
  VertexHelper vh;
  if (auto* own = dynamic_cast<MeshPopulator*>(&g))
    own->OnPopulateMesh(vh);
  else
    PopulateDefaultQuad(g, vh);
  GameObject* go = g.gameObjectRaw();
  if (!go) return vh;
  for (const auto& c : go->GetComponents<Behaviour>()) {
    auto* modifier = dynamic_cast<MeshModifier*>(c.get());
    if (modifier && c->isActiveAndEnabled()) modifier->ModifyMesh(vh);
  }
  return vh;
}

Vector2 PixelAdjustPoint(const Graphic& g, Vector2 point) {
  if (!g.canvas()) return point;
  return {std::round(point.x), std::round(point.y)};
}

}  // namespace kvl::engine::ui
