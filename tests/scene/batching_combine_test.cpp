/*
 * Checks how one batch merges its parts into a single skinned mesh, how it sets its bounds, and
 * what happens when a rebuild fails. The fixture adds three parts to a batch by hand, so their
 * order, and with it the expected vertex and bone order, is fixed. Adding or removing a part only
 * marks the batch; TryConbine or the manager's frame pass does the rebuild. The failure tests
 * lower a static array limit to make that rebuild throw, then check that the mark survives for
 * another attempt.
 */
#include <gmock/gmock.h>

#include "batching_support.h"

namespace kvl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

e::BoneWeight W(int i0, float w0, int i1 = 0, float w1 = 0) {
  e::BoneWeight w;
  w.boneIndex0 = i0, w.weight0 = w0, w.boneIndex1 = i1, w.weight1 = w1;
  return w;
}

// All four indices move, even those with weight 0, because the rebuilt weights are compared field
// by field.
e::BoneWeight Shift(e::BoneWeight w, int by) {
  w.boneIndex0 += by, w.boneIndex1 += by, w.boneIndex2 += by, w.boneIndex3 += by;
  return w;
}

// One batch, made by hand, of a plain triangle part, a skinned quad on two bones and
// another plain triangle part.  No camera sees them: nothing is batched by visibility.
class Combine : public BatchingTest {
 protected:
  Combine() {
    camera->SetActive(false);
    tri = MakeMesh("tri", 3);
    mat = MakeMaterial("A");
    p1 = Part("p1", tri, mat, {5, 0, 0});
    hull = SkinnedPart();
    p2 = Part("p2", tri, mat, {-5, 0, 0});
    batch = e::GameObject::Create()->AddComponent<MeshCombineMono>();
    // The order of adding decides the layout: 3 + 4 + 3 vertices and 1 + 2 + 1 bones.
    batch->Init(p1);
    for (const auto& p : {p1, hull, p2}) batch->AddCombine(p);
  }

  std::shared_ptr<MeshCombineEntity> SkinnedPart() {
    skin = std::make_shared<e::Mesh>("skin");
    skin->set_vertices({{0, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}});
    skin->set_triangles({0, 1, 2, 0, 2, 3});
    // The second and fourth vertices use both bones, the fourth with bone 1 first, so an offset
    // applied to one influence alone would show.
    skin->set_boneWeights({W(0, 1), W(0, 0.5f, 1, 0.5f), W(1, 1), W(1, 0.75f, 0, 0.25f)});
    skin->set_bindposes({e::Matrix4x4::Translate({-1, 0, 0}), e::Matrix4x4::Translate({0, -2, 0})});
    auto go = e::GameObject::Create("hull");
    go->SetActive(false);  // fields first, then the wake, as scene data does
    auto renderer = go->AddComponent<e::SkinnedMeshRenderer>();
    renderer->sharedMesh = skin;
    renderer->sharedMaterial = mat;
    for (const char* name : {"bone0", "bone1"}) {
      auto bone = e::GameObject::Create(name);
      bone->transform().SetParent(go->transform_ptr());
      renderer->bones.push_back(bone->transform_ptr());
    }
    auto entity = go->AddComponent<MeshCombineEntity>();
    entity->IsSkinMeshRenderer = true;
    go->SetActive(true);
    return entity;
  }

  std::shared_ptr<e::Mesh> tri, skin;
  std::shared_ptr<e::Material> mat;
  std::shared_ptr<MeshCombineEntity> p1, hull, p2;
  std::shared_ptr<MeshCombineMono> batch;
};

// A plain part is described as if it were skinned: its own transform is the single bone, the bind
// pose is the identity, and its vertices hang fully on bone 0. That lets plain and skinned parts
// share one mesh.
TEST_F(Combine, PartsWakeWithTheirBonesWeightsAndBindPoses) {
  EXPECT_THAT(p1->Bones, ElementsAre(p1->transform_ptr()));
  EXPECT_THAT(p1->BindPosts, ElementsAre(e::Matrix4x4::identity()));
  EXPECT_THAT(p1->BoneWeights, ElementsAre(W(0, 1), W(0, 1), W(0, 1)));
  EXPECT_EQ(p1->Material, mat);
  EXPECT_EQ(hull->Bones, hull->SkinnedMeshRenderer->bones);
  EXPECT_EQ(hull->BoneWeights, skin->boneWeights());
  EXPECT_EQ(hull->BindPosts, skin->bindposes());
  EXPECT_EQ(hull->key, MeshCombineEntity::KeyOf(*mat, *skin));
  EXPECT_TRUE(hull->CombineInstance.transform.IsIdentity());
  // The vertex budget is divided by the vertices of the part given to Init: 65000 / 3 = 21666
  // parts.
  EXPECT_EQ(batch->MaxEntity, 65000 / 3);
  EXPECT_EQ(batch->meshName, "tri");
}

TEST_F(Combine, RebuildJoinsVerticesAndShiftsBoneIndicesPastEarlierParts) {
  batch->ConbineAll();
  const e::Mesh& m = *batch->SkinnedMeshRenderer->sharedMesh;
  // Pieces stay in mesh space: the bones place them.
  EXPECT_THAT(m.vertices(), ElementsAreArray(std::vector<e::Vector3>{
                                {0, 0, 0}, {1, 0, 0}, {2, 0, 0},                 // p1
                                {0, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0},      // hull
                                {0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));              // p2
  EXPECT_EQ(m.subMeshCount(), 1);
  // Triangle indices are raised by the vertices before the part: 3 for hull and 7 for p2. One
  // submesh is enough because the parts share a material.
  EXPECT_THAT(m.GetTriangles(0), ElementsAre(0, 1, 2, 3, 4, 5, 3, 5, 6, 7, 8, 9));
  EXPECT_THAT(batch->SkinnedMeshRenderer->bones,
              ElementsAre(p1->transform_ptr(), hull->Bones[0], hull->Bones[1], p2->transform_ptr()));
  const auto bp = skin->bindposes();
  EXPECT_THAT(m.bindposes(), ElementsAre(e::Matrix4x4::identity(), bp[0], bp[1], e::Matrix4x4::identity()));
  std::vector<e::BoneWeight> want(3, W(0, 1));
  // One bone precedes the two of hull, so its indices rise by 1; three precede the bone of p2.
  for (const auto& w : skin->boneWeights()) want.push_back(Shift(w, 1));
  for (int i = 0; i < 3; ++i) want.push_back(Shift(W(0, 1), 3));
  EXPECT_EQ(m.boneWeights(), want);
  EXPECT_EQ(batch->BoneWeightArray->size(), 10u);

  batch->RemoveCombine(hull);  // the work arrays shrink to fit
  batch->TryConbine();
  EXPECT_FALSE(batch->IsNeedUpdate);
  EXPECT_EQ(m.vertexCount(), 6);
  // With hull gone, the bone of p2 moves from index 3 to 1. The reference m still sees the result,
  // since the rebuild refills the same mesh.
  EXPECT_THAT(m.boneWeights(), ElementsAre(W(0, 1), W(0, 1), W(0, 1), Shift(W(0, 1), 1), Shift(W(0, 1), 1),
                                           Shift(W(0, 1), 1)));
  EXPECT_EQ(batch->BoneArray->size(), 2u);
  EXPECT_EQ(batch->BindPoseArray->size(), 2u);
  EXPECT_EQ(batch->combineInstanceArray.size(), 2u);
}

TEST_F(Combine, BoundsEncloseTheFirstBonesWithAMarginUpTo100) {
  struct Case {
    std::vector<e::Vector3> bones;
    e::Vector3 center, size;
  };
  // In the last case x runs from 0 - 100 to 250 + 100, which gives center 125 and size 450. The
  // depth -40 lies inside the margin around 0 and changes nothing, and the height 7 is ignored.
  // Without bones the box is made huge instead of empty.
  const Case cases[] = {
      {{}, {0, 50, 0}, {20000000, 0, 20000000}},
      {{{0, 0, 0}, {50, 0, 0}}, {0, 50, 0}, {200, 0, 200}},  // 50 lies inside the first margin
      {{{0, 0, 0}, {250, 7, -40}}, {125, 50, 0}, {450, 0, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bones.size());
    batch->MeshCombineEntityList.clear();
    for (const e::Vector3& at : c.bones) {
      auto p = Part("p", tri, mat, at);
      batch->MeshCombineEntityList.push_back(p);
    }
    batch->UpdateBounds();
    ExpectNear(batch->SkinnedMeshRenderer->localBounds.center, c.center);
    ExpectNear(batch->SkinnedMeshRenderer->localBounds.size, c.size);
  }
}

// Work arrays that cannot take their size: the rebuild fails before the mesh is touched.
class RebuildFailure : public Combine {
 protected:
  // The limit is static, so the destructor has to restore it or later tests would fail to rebuild.
  // At 9, the ten bone weights of the batch no longer fit.
  RebuildFailure() { MeshCombineMono::maxArrayLength = 9; }
  ~RebuildFailure() override { MeshCombineMono::maxArrayLength = 2147483647; }
};

TEST_F(RebuildFailure, ReportsTheSizesAndLeavesTheMeshAlone) {
  const e::Mesh& m = *batch->SkinnedMeshRenderer->sharedMesh;
  try {
    batch->TryConbine();
    ADD_FAILURE() << "no failure";
  } catch (const std::runtime_error& ex) {
    // The sizes are 3 pieces, 4 bones, 4 bind poses and 10 bone weights; the last is the one above
    // the limit.
    EXPECT_STREQ(ex.what(), "Array.Resize Error! 0:3 1:4 2:4 3:10 mesh:tri error:array size 10 is outside 0..9");
  }
  EXPECT_TRUE(batch->IsNeedUpdate);
  EXPECT_EQ(m.vertexCount(), 0);
}

TEST_F(RebuildFailure, EndsTheFramePassUntilTheBatchCanBeRebuilt) {
  auto& dic = manager->MeshCombineMonoDic;
  // The batch goes into the manager's map by hand, under the first key, so the frame pass meets
  // the failing rebuild before the other batch.
  dic.GetOrAdd(p1->key).push_back(batch);
  auto later = Part("later", MakeMesh("quad", 4), mat, {0, 0, 50});
  manager->AddCombine(later);
  dic.GetOrAdd("empty");
  const auto laterBatch = Batches(later->key)[0];
  Frames(1);
  EXPECT_THAT(errors, ElementsAre(HasSubstr("Array.Resize Error!")));
  EXPECT_TRUE(batch->IsNeedUpdate);
  EXPECT_TRUE(laterBatch->IsNeedUpdate);  // waits for the next frame
  // The error also cuts off the clean-up at the end of the pass, so the empty key survives this
  // frame.
  EXPECT_NE(dic.Find("empty"), nullptr);

  // Once the sizes fit, a single frame rebuilds both batches and gets as far as dropping the empty
  // key.
  MeshCombineMono::maxArrayLength = 2147483647;
  Frames(1);
  EXPECT_FALSE(batch->IsNeedUpdate);
  EXPECT_FALSE(laterBatch->IsNeedUpdate);
  EXPECT_EQ(batch->SkinnedMeshRenderer->sharedMesh->vertexCount(), 10);
  EXPECT_EQ(dic.Find("empty"), nullptr);
}

}  // namespace
}  // namespace kvl::test
