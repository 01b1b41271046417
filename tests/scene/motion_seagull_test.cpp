/*
 * Drives a flock of two tagged gulls through SeagullList, from C++ and from Lua, and compares
 * their flight with positions worked out by hand. The first SetSeagull collects the tagged objects
 * and switches the list's object off, and the gulls below it go inactive with it. Flight tests
 * therefore call SetSeagull, then Fly, then run frames. Elapsed time counts from one start time
 * shared by the flock, to which each gull adds its own `time`. Frames last 1/8 s, so 4 frames are
 * exactly 0.5 s.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "motion_support.h"
#include "platform/engine/Animation.h"
#include "platform/lua/LuaState.h"
#include "platform/lua_engine/Bind.h"
#include "scene/SeagullList.h"

namespace kvl::test {
namespace {

// Seagulls below the list's object, so that they are active while it is.
class SeagullTest : public FrameTest {
 protected:
  SeagullTest() {
    auto root = e::GameObject::Create("Seagulls");
    list = root->AddComponent<SeagullList>();
    for (int i = 0; i < 2; ++i) gulls.push_back(Gull("gull" + std::to_string(i), root));
    Frames(1);
  }
  std::shared_ptr<e::GameObject> Gull(const std::string& name, const std::shared_ptr<e::GameObject>& root) {
    auto go = e::GameObject::Create(name);
    go->set_tag("tag3");
    go->transform().SetParent(root->transform_ptr());
    auto anim = go->AddComponent<e::Animation>();
    // The clip is added under the name "fly", which differs from its own name "flap"; the
    // animation state is later looked up as "fly".
    anim->AddClip(std::make_shared<e::AnimationClip>("flap"), "fly");
    return go;
  }
  e::Transform& T(int i) { return gulls[static_cast<std::size_t>(i)]->transform(); }
  // Undoes the deactivation done by the first SetSeagull; until then frames leave the gulls where
  // they are.
  void Fly() { list->gameObject()->SetActive(true); }

  std::shared_ptr<SeagullList> list;
  std::vector<std::shared_ptr<e::GameObject>> gulls;
};

// Radius 20, centre (100, 30, 200), scales (2, 0.5), hero (10, 20), one lap in 2 s.
void SetStandard(SeagullList& list, int id, float time = 0) {
  // The hero position is subtracted from the centre's x and z, so the flight circles (90, 30,
  // 180). The scales turn radius 20 into 40 along x and 10 along z.
  list.SetHeroPosition(10, 20);
  list.SetSeagull(id, 1, 20, 100, 30, 200, 2, 0.5f, time);
}

TEST_F(SeagullTest, FirstSetCollectsTaggedObjectsParksTheSeagullAndDeactivatesTheList) {
  auto stranger = e::GameObject::Create("crow");  // untagged
  // A yaw other than zero shows that the old heading is dropped: 180 + 180 / 1 * 0.5 gives 270,
  // while adding to the old 30 would give 300.
  T(0).set_localEulerAngles({0, 30, 0});
  SetStandard(*list, 0, 0.5f);
  EXPECT_TRUE(list->IsInit);
  EXPECT_FALSE(list->gameObject()->activeSelf());
  ASSERT_EQ(list->seagullList.size(), 2u);
  EXPECT_EQ(list->seagullList[1], gulls[1]);
  EXPECT_EQ(list->dataList.size(), 2u);
  EXPECT_THAT(list->dataList[0], ::testing::ElementsAre(1, 20, 100, 30, 200, 2, 0.5f, 0.5f));
  EXPECT_FLOAT_EQ(list->mStartTime, e::Time::time());
  ExpectNear(T(0).position(), {-2000, 0, 0});
  // The old yaw is taken off, then 180 + 180 / rotateTime * time is put on.
  EXPECT_NEAR(T(0).localEulerAngles().y, 270, 1e-3);
  EXPECT_FLOAT_EQ(gulls[0]->GetComponent<e::Animation>()->GetState("fly")->time, 0.5f);
  Frames(3);  // the list's object is inactive: nothing flies
  ExpectNear(T(0).position(), {-2000, 0, 0});
}

TEST_F(SeagullTest, FlightFollowsTheEllipseAndTurnsOnceALap) {
  SetStandard(*list, 0);
  Fly();
  struct Step {
    int frames;  // since SetSeagull
    e::Vector3 position;
    float yaw;
  };
  // The angle is 180 degrees per rotateTime, here 1 s. At 0.5 s the sine is 1: x = 90 + 40 = 130,
  // y = 30 + 5 = 35, z = 180 + 10 * 0 = 180, and the yaw is 180 + 90 = 270.
  const Step steps[] = {
      {4, {130, 35, 180}, 270},  // elapsed 0.5: sin 1, cos 0
      {8, {90, 30, 170}, 0},     // elapsed 1:   sin 0, cos -1
      {12, {50, 25, 180}, 90},   // elapsed 1.5: sin -1
      {16, {90, 30, 190}, 180},  // elapsed 2:   one lap, back to the start
  };
  int done = 0;
  for (const Step& s : steps) {
    // Rows count frames from the start, so only the difference to the previous row is run.
    Frames(s.frames - done);
    done = s.frames;
    SCOPED_TRACE(s.frames);
    ExpectNear(T(0).position(), s.position, 2e-3f);
    EXPECT_NEAR(std::fmod(T(0).localEulerAngles().y + 360, 360), s.yaw, 1e-2);
  }
}

TEST_F(SeagullTest, SettingAnotherSeagullRestartsEveryClock) {
  SetStandard(*list, 0);
  Fly();
  Frames(4);
  ExpectNear(T(0).position(), {130, 35, 180}, 2e-3f);
  // No second Fly is needed, because only the first SetSeagull deactivates the list. Gull 1
  // reaching its point below also proves that the flock is still being updated.
  SetStandard(*list, 1, 0.5f);  // a later phase for the second one
  Frames(4);
  ExpectNear(T(0).position(), {130, 35, 180}, 2e-3f);  // elapsed 0.5 again, not 1
  ExpectNear(T(1).position(), {90, 30, 170}, 2e-3f);   // elapsed 0.5 + time 0.5
}

TEST_F(SeagullTest, IdOutsideTheFlockFailsAfterCollectingButMovesNothing) {
  const e::Vector3 before = T(0).position();
  // With two gulls the valid ids are 0 and 1. The id is checked only after the flock is collected
  // and the start time is stamped, so both changes remain after the throw.
  EXPECT_THROW(list->SetSeagull(2, 1, 20, 0, 0, 0, 1, 1, 0), std::out_of_range);
  EXPECT_THROW(list->SetSeagull(-1, 1, 20, 0, 0, 0, 1, 1, 0), std::out_of_range);
  EXPECT_TRUE(list->IsInit);
  EXPECT_FLOAT_EQ(list->mStartTime, e::Time::time());
  EXPECT_EQ(T(0).position(), before);
  EXPECT_THROW(list->SetSeagull(0, 0, 20, 0, 0, 0, 1, 1, 0), std::invalid_argument);  // no lap time
}

TEST_F(SeagullTest, WithoutTaggedObjectsEveryIdFails) {
  // The tags must change before the first SetSeagull, since that call does the collecting.
  for (auto& g : gulls) g->set_tag("Untagged");
  EXPECT_THROW(list->SetSeagull(0, 1, 20, 0, 0, 0, 1, 1, 0), std::out_of_range);
  EXPECT_TRUE(list->transformList.empty());
  Fly();
  Frames(2);  // flying an empty flock is harmless
}

TEST_F(SeagullTest, UnsetSeagullsStayParkedWhileOthersFly) {
  // Gull 1 is collected too but has no data of its own, so it must keep its initial position and
  // not even move to the x = -2000 parking place.
  const e::Vector3 before = T(1).position();
  SetStandard(*list, 0);
  Fly();
  Frames(4);
  EXPECT_EQ(T(1).position(), before);
}

// The raw stack forms, through a class table registered by hand.
TEST_F(SeagullTest, RawLuaFormsReadTheStackAndRaiseScriptErrors) {
  auto state = std::make_unique<lua::LuaState>();
  state->OpenLibs();
  lua::OpenLayerTypes(*state);
  lua::Registrar r(*state);
  r.BeginModule("");
  r.BeginClass<SeagullList>("SeagullList");
  r.RegFunction("LuaSetSeagull", SeagullList::LuaSetSeagull);
  r.RegFunction("LuaSetHeroPosition", SeagullList::LuaSetHeroPosition);
  r.EndClass();
  r.EndModule();
  lua::PushObject(state->L(), list);
  lua_setglobal(state->L(), "gulls");

  // Fractions are cut off, not rounded: 10.9 is stored as 10, and the id 0.7 below selects gull 0
  // where rounding would select gull 1.
  state->DoString("SeagullList.LuaSetHeroPosition(gulls, 10.9, 20)");
  state->DoString("SeagullList.LuaSetSeagull(gulls, 0.7, 1, 20, 100, 30, 200, 2, 0.5, 0)");
  EXPECT_EQ(list->mHeroX, 10);
  EXPECT_EQ(list->dataList[0][1], 20);
  // The string stands in the radius argument. pcall turns the raised error into a message, and
  // `err` is left global so that C++ can read it.
  state->DoString("ok, err = pcall(SeagullList.LuaSetSeagull, gulls, 0, 1, 'far')");
  EXPECT_THAT(state->GetGlobal("err").Get<std::string>(), ::testing::HasSubstr("number expected"));
  // Id 9 passes the argument checks and fails on the flock size, so this covers a C++ failure
  // reaching the script as an ordinary Lua error.
  state->DoString("ok, err = pcall(SeagullList.LuaSetSeagull, gulls, 9, 1, 20, 100, 30, 200, 2, 0.5, 0)");
  EXPECT_THAT(state->GetGlobal("err").Get<std::string>(), ::testing::HasSubstr("seagull id 9"));
}

}  // namespace
}  // namespace kvl::test
