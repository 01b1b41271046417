/*
 * Checks the manager that gathers visible parts into batches by material and mesh, over whole
 * simulated frames. A part that comes into view is handed to a batch and stops drawing itself; a
 * disabled part leaves its batch and draws itself again. Such changes only mark a batch, and the
 * rebuild follows after the Update step of the same frame. The tests advance time with Frames and
 * then read the batches, the combined mesh and the collected errors. They also cover batch
 * capacity, the removal of batches and keys left empty, and parts that cannot be batched.
 */
#include <gmock/gmock.h>

#include <functional>
#include <utility>

#include "batching_support.h"
#include "platform/lua/LuaException.h"

namespace kvl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using Manager = BatchingTest;

// Runs `action` once, in the Update step of the next frame.
class OnUpdate : public e::ScriptComponent {
 public:
  explicit OnUpdate(std::function<void()> action) : action_(std::move(action)) {}
  void Update() override {
    // The action is taken out before it is called, so it cannot run a second time, even if it
    // throws.
    if (auto a = std::exchange(action_, nullptr)) a();
  }

 private:
  std::function<void()> action_;
};

TEST_F(Manager, PartsWithEqualMaterialAndMeshShareABatchOthersGoApart) {
  auto quad = MakeMesh("quad", 4), tri = MakeMesh("tri", 3);
  auto matA = MakeMaterial("A"), matB = MakeMaterial("B");
  auto a1 = Part("a1", quad, matA), a2 = Part("a2", quad, matA);
  auto b = Part("b", quad, matB), c = Part("c", tri, matA);
  // The key joins the two instance ids, so parts share a batch when they use the same objects, not
  // merely equal names.
  EXPECT_EQ(a1->key, std::to_string(matA->GetInstanceID()) + "_" + std::to_string(quad->GetInstanceID()));
  Frames(1);  // all become visible, are batched and combined in the same frame

  EXPECT_EQ(manager->MeshCombineMonoDic.size(), 3u);
  EXPECT_THAT(Sizes(Batches(a1->key)), ElementsAre(2));
  EXPECT_THAT(Sizes(Batches(b->key)), ElementsAre(1));
  EXPECT_THAT(Sizes(Batches(c->key)), ElementsAre(1));
  const auto batch = Batches(a1->key)[0];
  EXPECT_EQ(batch->name(), a1->key);
  EXPECT_EQ(batch->transform().parent(), managerObject->transform_ptr());
  EXPECT_EQ(a2->MeshCombineMono.lock(), batch);
  EXPECT_EQ(batch->SkinnedMeshRenderer->sharedMaterial, matA);
  EXPECT_TRUE(batch->SkinnedMeshRenderer->updateWhenOffscreen);
  // Two quads of 4 vertices give 8 vertices, with one bone per part in the order of joining.
  EXPECT_EQ(batch->SkinnedMeshRenderer->sharedMesh->vertexCount(), 8);
  EXPECT_THAT(batch->SkinnedMeshRenderer->bones, ElementsAre(a1->transform_ptr(), a2->transform_ptr()));
  EXPECT_FALSE(batch->IsNeedUpdate);
  for (const auto& p : {a1, a2, b, c}) EXPECT_FALSE(SelfDrawn(*p)) << p->name();
}

TEST_F(Manager, ChangesOfAFrameAreRebuiltAfterItsUpdateAndOnlyThen) {
  auto quad = MakeMesh("quad", 4);
  auto mat = MakeMaterial("A");
  auto a1 = Part("a1", quad, mat), a2 = Part("a2", quad, mat);
  Frames(1);
  const auto batch = Batches(a1->key)[0];
  e::Mesh& combined = *batch->SkinnedMeshRenderer->sharedMesh;

  // The script acts during Update, so the checks below hold only if the rebuild runs later in that
  // same frame.
  e::GameObject::Create("script")->AddComponent<OnUpdate>([&] { a2->gameObject()->SetActive(false); });
  Frames(2);  // the first frame starts the script; its Update disables a2
  EXPECT_EQ(combined.vertexCount(), 4);
  EXPECT_THAT(batch->SkinnedMeshRenderer->bones, ElementsAre(a1->transform_ptr()));
  EXPECT_TRUE(SelfDrawn(*a2));
  EXPECT_TRUE(a2->MeshCombineMono.expired());

  // Emptying the mesh behind the batch's back serves as a probe: had the batch been rebuilt, the
  // vertices would be back. Setting the flag by hand then shows that the flag alone triggers the
  // rebuild.
  combined.Clear();  // an unchanged batch is left alone
  Frames(1);
  EXPECT_EQ(combined.vertexCount(), 0);
  batch->IsNeedUpdate = true;
  Frames(1);
  EXPECT_EQ(combined.vertexCount(), 4);
}

TEST_F(Manager, ABatchEmptyForMoreThanTenSecondsIsDestroyedAndItsKeyForgottenLater) {
  auto part = Part("a", MakeMesh("quad", 4), MakeMaterial("A"));
  Frames(1);
  const auto batch = Batches(part->key)[0];
  part->gameObject()->SetActive(false);
  // The part leaves its batch during SetActive, between frames, so the empty time is the current
  // time.
  const float emptied = e::Time::time();
  EXPECT_FLOAT_EQ(batch->emptyTime, emptied);
  Frames(1);
  EXPECT_EQ(batch->SkinnedMeshRenderer->sharedMesh->vertexCount(), 0);  // draws nothing

  while (e::Time::time() < emptied + 10) Frames(1);
  EXPECT_TRUE(e::Object::IsAlive(batch));  // 10 s exactly is not more than 10 s
  // Holding these pointers does not keep the engine objects alive: IsAlive reports whether they
  // were destroyed, not whether memory is still held. The mesh belongs to the batch and has to go
  // with it.
  const auto mesh = batch->SkinnedMeshRenderer->sharedMesh;
  Frames(1);
  EXPECT_FALSE(e::Object::IsAlive(batch));
  EXPECT_FALSE(e::Object::IsAlive(mesh));
  // The pass that destroys the batch leaves its key with an empty list, and the next pass drops
  // the key.
  ASSERT_NE(manager->MeshCombineMonoDic.Find(part->key), nullptr);
  EXPECT_THAT(Batches(part->key), IsEmpty());
  Frames(1);
  EXPECT_EQ(manager->MeshCombineMonoDic.Find(part->key), nullptr);
}

TEST_F(Manager, AnEmptyBatchIsFilledAgainAndLivesOn) {
  auto part = Part("a", MakeMesh("quad", 4), MakeMaterial("A"));
  Frames(1);
  const auto batch = Batches(part->key)[0];
  part->gameObject()->SetActive(false);
  Frames(8);
  part->gameObject()->SetActive(true);  // seen again
  Frames(1);
  EXPECT_THAT(Batches(part->key), ElementsAre(batch));
  EXPECT_THAT(Sizes(Batches(part->key)), ElementsAre(1));
  // Runs long past the refill: an empty time left from before must not count once the batch has a
  // part again.
  Frames(100);
  EXPECT_TRUE(e::Object::IsAlive(batch));
}

TEST_F(Manager, TheVertexLimitStartsNewBatches) {
  struct Case {
    int vertices, parts, maxEntity;
    std::vector<std::size_t> sizes;
  };
  // 65000 / 1000 allows 65 parts, so the 66th opens a second batch. A mesh of 65001 vertices gives
  // a limit of 0, yet a new batch still takes the part it was made for, so each part gets its own.
  const Case cases[] = {{1000, 66, 65, {65, 1}}, {65001, 2, 0, {1, 1}}, {32500, 5, 2, {2, 2, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vertices);
    auto mesh = MakeMesh("m", c.vertices);
    auto mat = MakeMaterial("A");
    std::string key;
    for (int i = 0; i < c.parts; ++i) {
      auto p = Part("p", mesh, mat);
      // No frame runs here, so parts enter batches through this call alone and not by becoming
      // visible.
      manager->AddCombine(p);
      key = p->key;
    }
    EXPECT_EQ(Sizes(Batches(key)), c.sizes);
    EXPECT_EQ(Batches(key)[0]->MaxEntity, c.maxEntity);
  }
}

TEST_F(Manager, ANewPartGoesIntoTheLastBatchWithRoom) {
  auto mesh = MakeMesh("m", 4);
  auto mat = MakeMaterial("A");
  auto first = Part("first", mesh, mat);
  auto& list = manager->MeshCombineMonoDic.GetOrAdd(first->key);
  for (int i = 0; i < 3; ++i) {
    auto batch = e::GameObject::Create()->AddComponent<MeshCombineMono>();
    batch->Init(first);
    list.push_back(batch);
  }
  // A limit of 0 makes the first batch count as full although it holds nothing. Of the two with
  // room, the one at the end of the list gets the part.
  list[0]->MaxEntity = 0;  // [full, room, room]
  manager->AddCombine(first);
  EXPECT_THAT(Sizes(Batches(first->key)), ElementsAre(0, 0, 1));
}

// One pass drops at most one key here: both lists are empty, but the earlier key has to wait for
// the next frame.
TEST_F(Manager, OnlyTheLaterOfTwoKeysEmptyAtTheStartOfAFrameIsForgotten) {
  manager->MeshCombineMonoDic.GetOrAdd("a");
  manager->MeshCombineMonoDic.GetOrAdd("b");
  Frames(1);
  EXPECT_NE(manager->MeshCombineMonoDic.Find("a"), nullptr);
  EXPECT_EQ(manager->MeshCombineMonoDic.Find("b"), nullptr);
  Frames(1);
  EXPECT_EQ(manager->MeshCombineMonoDic.Find("a"), nullptr);
}

TEST_F(Manager, PartsDrawThemselvesWhileTheManagerIsOff) {
  auto mesh = MakeMesh("quad", 4);
  auto mat = MakeMaterial("A");
  auto batched = Part("batched", mesh, mat);
  Frames(1);
  // Turning the manager off hands drawing back to the parts without emptying the batches, so
  // turning it on again hides them at once, with no frame in between.
  manager->set_enabled(false);
  EXPECT_TRUE(SelfDrawn(*batched));
  manager->set_enabled(true);
  EXPECT_FALSE(SelfDrawn(*batched));

  managerObject->SetActive(false);
  EXPECT_TRUE(SelfDrawn(*batched));
  auto late = Part("late", mesh, mat, {0.5f, 0, 0});  // seen while the manager's object is off
  Frames(1);
  EXPECT_TRUE(SelfDrawn(*late));
  EXPECT_TRUE(late->MeshCombineMono.expired());
  // The batched part is still a member, and the late one was not added to the list.
  EXPECT_THAT(Sizes(Batches(late->key)), ElementsAre(1));
}

TEST_F(Manager, APartThatCannotBeBatchedWakesWithAnErrorAndDrawsItself) {
  auto locked = MakeMesh("hull", 4);
  // Passing true gives up the readable copy of the mesh data, which combining needs.
  locked->UploadMeshData(true);
  auto mat = MakeMaterial("A");
  auto part = Part("part", locked, mat);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Mesh isReadable Fail hull!");
  EXPECT_EQ(part->key, MeshCombineEntity::KeyOf(*mat, *locked));  // set before the failure
  EXPECT_EQ(part->CombineInstance.mesh, locked);

  auto holder = e::GameObject::Create("filterless");
  // The object stays inactive so that the engine does not wake the part itself. Calling Awake
  // directly lets the exception reach the test, whereas a wake run by the engine ends up in
  // errors.
  holder->SetActive(false);
  holder->AddComponent<e::MeshRenderer>();
  auto bare = holder->AddComponent<MeshCombineEntity>();
  EXPECT_THROW(bare->Awake(), std::invalid_argument);
  EXPECT_THROW(part->Awake(), lua::LuaException);

  errors.clear();
  // Having failed in Awake does not keep the part from being offered to the manager, so the
  // manager has to check the mesh again. It reports the error and creates no batch.
  Frames(1);  // seen: refused by the manager
  EXPECT_THAT(errors, ElementsAre(HasSubstr("not readable")));
  EXPECT_TRUE(SelfDrawn(*part));
  EXPECT_THAT(Batches(part->key), IsEmpty());
}

}  // namespace
}  // namespace kvl::test
