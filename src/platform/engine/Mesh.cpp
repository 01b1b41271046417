/*
 * Keeps mesh arrays consistent by checking normals, uvs, bone weights and triangle indices against
 * the current vertex count, so the vertices have to be set before them. CombineMeshes goes round
 * the setters: it checks the pieces, builds the result in local arrays and moves it into the
 * members at the end. It also refreshes the bounds, whereas set_vertices leaves them stale until
 * RecalculateBounds is called.
 */
#include "platform/engine/Mesh.h"

#include <algorithm>
#include <stdexcept>

namespace kvl::engine {

namespace {

std::string Quoted(const Mesh& m) { return "'" + m.name() + "'"; }

// The largest index the triangles use, or -1.
int MaxIndex(const std::vector<std::vector<int>>& subMeshes) {
  // Stays -1 when no sub-mesh has triangles, which lets set_vertices accept any vertex list then,
  // even an empty one.
  int top = -1;
  for (const auto& tris : subMeshes)
    if (!tris.empty()) top = std::max(top, *std::max_element(tris.begin(), tris.end()));
  return top;
}

template <class T>
void DropUnlessSized(std::vector<T>& v, std::size_t n) {
  if (v.size() != n) v.clear();
}

void CheckPiece(const CombineInstance& piece, std::size_t index) {
  const std::string at = "CombineMeshes: piece " + std::to_string(index);
  // Has to come first, as the later checks dereference the mesh.
  if (!Object::IsAlive(piece.mesh)) throw std::invalid_argument(at + " has no mesh");
  if (!piece.mesh->isReadable())
    throw std::invalid_argument(at + ": mesh " + Quoted(*piece.mesh) + " is not readable");
  if (piece.subMeshIndex < 0 || piece.subMeshIndex >= piece.mesh->subMeshCount())
    throw std::invalid_argument(at + ": mesh " + Quoted(*piece.mesh) + " has no sub-mesh " +
                                std::to_string(piece.subMeshIndex));
}

// Normals go through the inverse transpose so that they stay perpendicular under scaling.
Matrix4x4 NormalMatrix(const Matrix4x4& m) { return m.inverse().transpose(); }

}  // namespace

Mesh::Mesh(std::string name) : Object(std::move(name)) {}

void Mesh::CheckPerVertex(std::size_t size, const char* what) const {
  // Size 0 passes because an empty array is how a caller removes normals, uvs or bone weights.
  if (size != 0 && size != vertices_.size())
    throw std::invalid_argument("mesh " + Quoted(*this) + ": " + std::to_string(size) + " " + what + " for " +
                                std::to_string(vertices_.size()) + " vertices");
}

void Mesh::set_vertices(std::vector<Vector3> vertices) {
  // Tested before anything is assigned. With a highest index of 3, three vertices are refused (3
  // >= 3) and the message asks for 4.
  const int top = MaxIndex(subMeshes_);
  if (top >= static_cast<int>(vertices.size()))
    throw std::invalid_argument("mesh " + Quoted(*this) + ": " + std::to_string(vertices.size()) +
                                " vertices are fewer than the triangles use (" + std::to_string(top + 1) + ")");
  vertices_ = std::move(vertices);
  DropUnlessSized(normals_, vertices_.size());
  DropUnlessSized(uv_, vertices_.size());
  DropUnlessSized(boneWeights_, vertices_.size());
}

void Mesh::set_normals(std::vector<Vector3> normals) {
  CheckPerVertex(normals.size(), "normals");
  normals_ = std::move(normals);
}

void Mesh::set_uv(std::vector<Vector2> uv) {
  CheckPerVertex(uv.size(), "uvs");
  uv_ = std::move(uv);
}

void Mesh::set_boneWeights(std::vector<BoneWeight> weights) {
  CheckPerVertex(weights.size(), "bone weights");
  boneWeights_ = std::move(weights);
}

void Mesh::set_subMeshCount(int count) {
  // Zero is accepted and leaves no sub-mesh at all; GetTriangles(0) and SetTriangles(..., 0) then
  // throw until one is added.
  if (count < 0) throw std::invalid_argument("mesh " + Quoted(*this) + ": sub-mesh count " + std::to_string(count));
  subMeshes_.resize(static_cast<std::size_t>(count));
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
  if (subMesh < 0 || subMesh >= subMeshCount())
    throw std::out_of_range("mesh " + Quoted(*this) + " has no sub-mesh " + std::to_string(subMesh));
  return subMeshes_[static_cast<std::size_t>(subMesh)];
}

void Mesh::SetTriangles(std::vector<int> triangles, int subMesh) {
  // Called for its exception, so a bad sub-mesh gives std::out_of_range while bad indices below
  // give std::invalid_argument.
  GetTriangles(subMesh);  // range check
  if (triangles.size() % 3 != 0)
    throw std::invalid_argument("mesh " + Quoted(*this) + ": " + std::to_string(triangles.size()) +
                                " triangle indices are not a multiple of 3");
  for (int i : triangles)
    if (i < 0 || i >= vertexCount())
      throw std::invalid_argument("mesh " + Quoted(*this) + ": triangle index " + std::to_string(i) +
                                  " outside 0.." + std::to_string(vertexCount() - 1));
  subMeshes_[static_cast<std::size_t>(subMesh)] = std::move(triangles);
}

std::vector<int> Mesh::triangles() const {
  std::vector<int> all;
  for (const auto& tris : subMeshes_) all.insert(all.end(), tris.begin(), tris.end());
  return all;
}

void Mesh::set_triangles(std::vector<int> triangles) {
  // SetTriangles needs sub-mesh 0 to exist, so the old lists are set aside for a single empty one
  // and put back if the new triangles are refused.
  std::vector<std::vector<int>> keep = std::move(subMeshes_);
  subMeshes_.assign(1, {});
  try {
    SetTriangles(std::move(triangles), 0);
  } catch (...) {
    subMeshes_ = std::move(keep);
    throw;
  }
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds = {};
    return;
  }
  // Starts as a box of no size at the first vertex, so it grows just as far as the vertices reach.
  // The empty case returns earlier because front() needs an element.
  bounds = {vertices_.front(), Vector3::zero()};
  for (const Vector3& v : vertices_) bounds.Encapsulate(v);
}

void Mesh::UploadMeshData(bool markNoLongerReadable) {
  // One-way: nothing in the class sets readable_ back to true, not even Clear or CombineMeshes.
  if (markNoLongerReadable) readable_ = false;
}

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  boneWeights_.clear();
  bindposes_.clear();
  subMeshes_.assign(1, {});
  bounds = {};
}

void Mesh::CombineMeshes(const std::vector<CombineInstance>& pieces, bool mergeSubMeshes, bool useMatrices) {
  // A full pass before any copying: a bad piece throws while this mesh is untouched, and the copy
  // loop must know from the first piece on whether normals or uvs need padding.
  bool anyNormals = false, anyUv = false;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    CheckPiece(pieces[i], i);
    anyNormals = anyNormals || !pieces[i].mesh->normals().empty();
    anyUv = anyUv || !pieces[i].mesh->uv().empty();
  }
  std::vector<Vector3> verts, norms;
  std::vector<Vector2> uvs;
  std::vector<std::vector<int>> subs(mergeSubMeshes ? 1 : pieces.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Mesh& m = *pieces[i].mesh;
    // Indices count from the start of their own mesh, so they shift by the vertices already
    // gathered. After a piece of 4 vertices, index 2 of the next piece becomes 6.
    const int base = static_cast<int>(verts.size());
    const Matrix4x4 normalMatrix = NormalMatrix(pieces[i].transform);
    for (const Vector3& v : m.vertices_) verts.push_back(useMatrices ? pieces[i].transform.MultiplyPoint3x4(v) : v);
    if (anyNormals) {
      // verts already includes this piece, so resizing to its length pads exactly this piece's
      // share. A piece of 4 vertices without normals followed by one of 3 with them gives 4 zeros
      // and then 3 normals, 7 in all.
      if (m.normals_.empty()) norms.resize(verts.size());
      // The inverse transpose changes lengths, hence normalized(). Under a scale of 2 along x,
      // normal (1,1,0) becomes (0.5,1,0), still perpendicular to the surface direction (1,-1,0),
      // which becomes (2,-1,0).
      for (const Vector3& n : m.normals_) norms.push_back(useMatrices ? normalMatrix.MultiplyVector(n).normalized() : n);
    }
    if (anyUv) {
      if (m.uv_.empty()) uvs.resize(verts.size());
      uvs.insert(uvs.end(), m.uv_.begin(), m.uv_.end());
    }
    auto& out = subs[mergeSubMeshes ? 0 : i];
    for (int t : m.GetTriangles(pieces[i].subMeshIndex)) out.push_back(base + t);
  }
  // Members change from here on, after all reading is done, so this mesh may itself be one of the
  // pieces.
  vertices_ = std::move(verts);
  normals_ = std::move(norms);
  uv_ = std::move(uvs);
  boneWeights_.clear();
  bindposes_.clear();
  subMeshes_ = std::move(subs);
  // No pieces without merging gives an empty list; this restores the single empty sub-mesh that
  // Clear also leaves.
  if (subMeshes_.empty()) subMeshes_.assign(1, {});
  RecalculateBounds();
}

}  // namespace kvl::engine
