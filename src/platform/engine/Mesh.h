#pragma once
// Triangle meshes kept in memory: vertices with optional normals, uvs and bone weights,
// triangles per sub-mesh, and the bind poses of a skinned mesh.  Nothing is uploaded: a
// mesh marked no longer readable (as one kept on the graphics device only) keeps its data
// but cannot be combined.
//
// Every per-vertex array is either empty or exactly vertexCount() long, and every
// triangle index names a vertex; setters that would break this throw
// std::invalid_argument and change nothing.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace kvl::engine {

// Up to four bones moving one vertex.
struct BoneWeight {
  int boneIndex0 = 0, boneIndex1 = 0, boneIndex2 = 0, boneIndex3 = 0;
  float weight0 = 0, weight1 = 0, weight2 = 0, weight3 = 0;
  friend bool operator==(const BoneWeight&, const BoneWeight&) = default;
};

class Mesh;

// One piece of a combined mesh: a sub-mesh of `mesh` placed by `transform`.
struct CombineInstance {
  std::shared_ptr<Mesh> mesh;
  int subMeshIndex = 0;
  Matrix4x4 transform = Matrix4x4::identity();
};

class Mesh : public Object {
 public:
  static constexpr const char* kTypeName = "Mesh";
  explicit Mesh(std::string name = "");
  const char* TypeName() const override { return kTypeName; }

  int vertexCount() const { return static_cast<int>(vertices_.size()); }
  const std::vector<Vector3>& vertices() const { return vertices_; }
  // Refused when the triangles use a vertex past the new end.  Per-vertex arrays of another
  // length are dropped, as they no longer fit.
  void set_vertices(std::vector<Vector3> vertices);
  const std::vector<Vector3>& normals() const { return normals_; }
  void set_normals(std::vector<Vector3> normals);
  const std::vector<Vector2>& uv() const { return uv_; }
  void set_uv(std::vector<Vector2> uv);
  const std::vector<BoneWeight>& boneWeights() const { return boneWeights_; }
  void set_boneWeights(std::vector<BoneWeight> weights);
  // One matrix per bone: the inverse of the bone's placement when the mesh was bound.
  const std::vector<Matrix4x4>& bindposes() const { return bindposes_; }
  void set_bindposes(std::vector<Matrix4x4> poses) { bindposes_ = std::move(poses); }

  int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  // Adds empty sub-meshes or drops the last ones.  Throws std::invalid_argument below 0.
  void set_subMeshCount(int count);
  // Throws std::out_of_range for a sub-mesh that does not exist.
  const std::vector<int>& GetTriangles(int subMesh) const;
  // Refused unless the count is a multiple of 3 and every index names a vertex.
  void SetTriangles(std::vector<int> triangles, int subMesh);
  // Every sub-mesh's triangles, in sub-mesh order.
  std::vector<int> triangles() const;
  // Makes the mesh one sub-mesh with these triangles.
  void set_triangles(std::vector<int> triangles);

  // Box around the vertices, as of the last RecalculateBounds (set by CombineMeshes).
  Bounds bounds;
  void RecalculateBounds();

  bool isReadable() const { return readable_; }
  // Nothing to upload here; with markNoLongerReadable the mesh stops being readable.
  void UploadMeshData(bool markNoLongerReadable);

  // No vertices, no triangles, one empty sub-mesh, no bone data.
  void Clear();

  // Replaces this mesh's contents by the pieces, in order: every vertex of each piece's
  // mesh (placed by its transform when useMatrices), and the triangles of the piece's
  // sub-mesh, all in one sub-mesh when mergeSubMeshes, else one sub-mesh per piece.
  // Normals and uvs are kept when any piece has them (zeros for pieces without); bone
  // weights and bind poses are cleared.  Throws std::invalid_argument, changing nothing,
  // for a missing or destroyed mesh, an unreadable one, or a sub-mesh it lacks.
  void CombineMeshes(const std::vector<CombineInstance>& pieces, bool mergeSubMeshes = true,
                     bool useMatrices = true);

 private:
  void CheckPerVertex(std::size_t size, const char* what) const;

  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uv_;
  std::vector<BoneWeight> boneWeights_;
  std::vector<Matrix4x4> bindposes_;
  std::vector<std::vector<int>> subMeshes_{1};
  bool readable_ = true;
};

}  // namespace kvl::engine
