/*
 * Tests that a mesh refuses inconsistent geometry and that CombineMeshes joins pieces of other
 * meshes into one. Two small builders supply the sources: a triangle with normals and uvs, and a
 * quad with two sub-meshes and neither of those. The combine tests look at the vertex order, the
 * shifted indices, the normals and the bounds of the result. A refused call must leave the mesh
 * with its earlier contents.
 */
#include <gmock/gmock.h>

#include <functional>
#include <stdexcept>

#include "platform/engine/Mesh.h"

namespace kvl::engine::test {
namespace {

using ::testing::ElementsAre;

// A unit triangle in the XY plane facing -Z, with uvs.
std::shared_ptr<Mesh> Triangle(const std::string& name) {
  auto m = std::make_shared<Mesh>(name);
  // Vertices go in before the lists that are checked against them: with three vertices, an index
  // of 3 or a single normal is refused.
  m->set_vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  m->set_normals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
  m->set_uv({{0, 0}, {1, 0}, {0, 1}});
  m->set_triangles({0, 1, 2});
  return m;
}

// A quad of two sub-meshes, one triangle each, without normals or uvs.
std::shared_ptr<Mesh> Quad() {
  auto m = std::make_shared<Mesh>("quad");
  m->set_vertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  m->set_subMeshCount(2);
  m->SetTriangles({0, 1, 2}, 0);
  m->SetTriangles({0, 2, 3}, 1);
  return m;
}

TEST(Mesh, RefusedChangesLeaveTheMeshAsItWas) {
  struct Case {
    const char* what;
    std::function<void(Mesh&)> change;
  };
  const Case cases[] = {
      {"indices not in threes", [](Mesh& m) { m.set_triangles({0, 1}); }},
      {"index past the vertices", [](Mesh& m) { m.set_triangles({0, 1, 3}); }},
      {"negative index", [](Mesh& m) { m.SetTriangles({0, -1, 2}, 0); }},
      {"fewer vertices than used", [](Mesh& m) { m.set_vertices({{0, 0, 0}, {1, 0, 0}}); }},
      {"normals of another count", [](Mesh& m) { m.set_normals({{0, 0, 1}}); }},
      {"uvs of another count", [](Mesh& m) { m.set_uv({{0, 0}, {1, 1}}); }},
      {"bone weights of another count", [](Mesh& m) { m.set_boneWeights(std::vector<BoneWeight>(4)); }},
      {"negative sub-mesh count", [](Mesh& m) { m.set_subMeshCount(-1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh triangle for each case keeps one case's change from affecting the next.
    auto m = Triangle("t");
    EXPECT_THROW(c.change(*m), std::invalid_argument);
    EXPECT_EQ(m->vertexCount(), 3);
    EXPECT_THAT(m->triangles(), ElementsAre(0, 1, 2));
    EXPECT_EQ(m->normals().size(), 3u);
    EXPECT_EQ(m->uv().size(), 3u);
  }
  EXPECT_THROW(Triangle("t")->GetTriangles(1), std::out_of_range);
}

TEST(Mesh, CombinePlacesPiecesAndOffsetsTheirTriangles) {
  auto tri = Triangle("tri");
  auto quad = Quad();
  // The quad's second sub-mesh, turned 90 degrees about Y and moved by (10, 0, 0).
  const Matrix4x4 place = Matrix4x4::TRS({10, 0, 0}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
  Mesh out("out");
  out.CombineMeshes({{tri, 0, Matrix4x4::identity()}, {quad, 1, place}});

  // The quad's whole vertex list comes along, 3 + 4 = 7, though its second sub-mesh does not use
  // vertex 1.
  ASSERT_EQ(out.vertexCount(), 7);
  // Scale acts first, then the turn, then the move: (1, 1, 0) becomes (2, 2, 0), then (0, 2, -2),
  // then (10, 2, -2).
  const std::vector<Vector3> want = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0},
                                     {10, 0, 0}, {10, 0, -2}, {10, 2, -2}, {10, 2, 0}};
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(Approximately(out.vertices()[i], want[i], 1e-5f)) << i;
  EXPECT_EQ(out.subMeshCount(), 1);
  // The quad's indices 0, 2, 3 move up by the three vertices placed before them, giving 3, 5, 6.
  EXPECT_THAT(out.GetTriangles(0), ElementsAre(0, 1, 2, 3, 5, 6));
  // The quad had no normals or uvs: zeros fill its part.
  ASSERT_EQ(out.normals().size(), 7u);
  EXPECT_EQ(out.normals()[3], Vector3::zero());
  EXPECT_EQ(out.uv()[2], (Vector2{0, 1}));
  EXPECT_TRUE(out.boneWeights().empty());
  EXPECT_TRUE(Approximately(out.bounds.min(), {0, 0, -2}, 1e-5f));
  EXPECT_TRUE(Approximately(out.bounds.max(), {10, 2, 0}, 1e-5f));

  // A second combine replaces the earlier contents. With both flags false the pieces keep separate
  // sub-meshes, and the second piece's 0, 2, 3 shift by the first copy's four vertices to 4, 6, 7.
  out.CombineMeshes({{quad, 0, {}}, {quad, 1, {}}}, false, false);
  EXPECT_EQ(out.subMeshCount(), 2);
  EXPECT_THAT(out.GetTriangles(1), ElementsAre(4, 6, 7));
  EXPECT_TRUE(out.normals().empty());
}

TEST(Mesh, NormalsTurnWithThePieceAndStayUnitLength) {
  auto tri = Triangle("tri");
  Mesh out;
  // Sent through the matrix like a direction, (0, 0, -1) would come out with length 3 because of
  // the scale. The result must have length 1.
  out.CombineMeshes({{tri, 0, Matrix4x4::TRS({}, Quaternion::Euler(0, 90, 0), {1, 5, 3})}});
  EXPECT_TRUE(Approximately(out.normals()[0], {-1, 0, 0}, 1e-5f));
}

TEST(Mesh, CombineRefusesUnusablePiecesAndKeepsItsContents) {
  auto locked = Triangle("locked");
  locked->UploadMeshData(true);
  auto destroyed = Triangle("gone");
  Object::DestroyImmediate(destroyed);
  struct Case {
    const char* what;
    CombineInstance piece;
  };
  const Case cases[] = {{"no mesh", {}},
                        {"destroyed", {destroyed, 0, {}}},
                        {"unreadable", {locked, 0, {}}},
                        {"missing sub-mesh", {Triangle("t"), 1, {}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mesh out;
    out.CombineMeshes({{Quad(), 0, {}}});
    // The good piece stands first, so a combine that wrote pieces before checking the rest would
    // leave 3 vertices here instead of the quad's 4.
    EXPECT_THROW(out.CombineMeshes({{Triangle("ok"), 0, {}}, c.piece}), std::invalid_argument);
    EXPECT_EQ(out.vertexCount(), 4);
  }
}

}  // namespace
}  // namespace kvl::engine::test
