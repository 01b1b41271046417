#pragma once
// Mesh building of interface graphics.  A graphic's mesh is rebuilt by RebuildMesh: the
// graphic fills a vertex helper (its own OnPopulateMesh when it is a MeshPopulator, a
// quad of its rectangle otherwise), then every active and enabled MeshModifier on the
// same object changes it, in component order.  Nothing is drawn: the result is returned.
#include <cstdint>
#include <vector>

#include "platform/engine/Graphic.h"
#include "platform/engine/Math.h"

namespace kvl::engine::ui {

struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  friend constexpr bool operator==(Color32, Color32) = default;
};
// Each channel clamped to 0..1 and rounded to 0..255.
Color32 ToColor32(Color c);

struct UIVertex {
  Vector3 position;
  Color32 color{255, 255, 255, 255};
  Vector2 uv0;
};

// Vertices and triangle indices of one graphic's mesh.
class VertexHelper {
 public:
  int currentVertCount() const { return static_cast<int>(vertices_.size()); }
  int currentIndexCount() const { return static_cast<int>(indices_.size()); }
  const std::vector<UIVertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }

  void Clear();
  void AddVert(const UIVertex& v) { vertices_.push_back(v); }
  // Throws std::out_of_range for an index that names no vertex.
  void AddTriangle(int a, int b, int c);
  // Four corners in order; two triangles 0-1-2 and 2-3-0.
  void AddUIVertexQuad(const UIVertex (&quad)[4]);
  // The triangles as a flat stream, three vertices each (replaces `stream`).
  void GetUIVertexStream(std::vector<UIVertex>& stream) const;
  // Replaces the mesh with the stream's triangles (a trailing partial triangle is dropped).
  void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream);

 private:
  std::vector<UIVertex> vertices_;
  std::vector<int> indices_;
};

// A graphic that builds its own mesh.
class MeshPopulator {
 public:
  virtual ~MeshPopulator() = default;
  // The engine's older mesh path; kept as a setting, the headless build has one path.
  bool useLegacyMeshGeneration = true;
  virtual void OnPopulateMesh(VertexHelper& vh) = 0;
};

// A component that changes the mesh of the graphic on its object.
class MeshModifier {
 public:
  virtual ~MeshModifier() = default;
  virtual void ModifyMesh(VertexHelper& vh) = 0;
};

// The graphic's rectangle as one quad in its colour (empty without a RectTransform).
void PopulateDefaultQuad(const Graphic& g, VertexHelper& vh);
// Builds the graphic's mesh as described above.
VertexHelper RebuildMesh(Graphic& g);
// The point moved to whole pixels when the graphic is under a canvas (interface space is
// screen pixels), unchanged otherwise.
Vector2 PixelAdjustPoint(const Graphic& g, Vector2 point);

}  // namespace kvl::engine::ui
