/*
 * Flies projectiles through a BulletList in a running host and checks them from two sides: where
 * the objects are after a set number of frames, and which events reach the scripts. Tests start
 * flights with AddBullet and move time on with Frames. When a flight is over, the list calls the
 * Lua function AppearEvent, which collects text in a table that Events() reads and empties. The
 * Lua state therefore has to be up, with the script functions loaded, before a flight can end.
 */
#include <gmock/gmock.h>

#include <functional>

#include "host/HostFixture.h"
#include "motion_support.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/lua_engine/Bind.h"
#include "scene/BulletList.h"

namespace kvl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// AppearEvent notes every call but the per-frame tick as "object|code"; onOver, when
// set, runs inside the call.
const char* kStart = R"lua(
function dumpstack(e) return tostring(e) end
events = {}
function AppearEvent(obj, code)
  if obj == nil and code == 6 then return end
  events[#events + 1] = tostring(obj) .. "|" .. tostring(code)
  if onOver then onOver() end
end
)lua";

// A started main state, 1/8 s frames, and a started BulletList.
class BulletTest : public HostTest {
 protected:
  // The scripts are installed before the manager is made, and GameObject is registered before any
  // projectile can be passed to Lua. A failed assertion at the end keeps the test body from
  // running on a state that never started.
  void SetUp() override {
    HostTest::SetUp();
    e::Debug::set_muted(true);
    // An eighth of a second is exact in binary floating point, so summed frame times hit 0.25, 0.5
    // and 1 without drift. The checks right at the end of a flight depend on that.
    e::Application::set_targetFrameRate(8);
    InstallScripts(kStart);
    manager = MakeLuaManager();
    RegisterGameObject(*manager->luaState());
    list = e::GameObject::Create("Bullets")->AddComponent<BulletList>();
    Frames(1);
    ASSERT_TRUE(LuaManager::IsInit);
  }
  // Muting is global to the process and would otherwise silence the tests that follow.
  void TearDown() override {
    e::Debug::set_muted(false);
    HostTest::TearDown();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) player_->RunFrame();
  }
  std::shared_ptr<e::GameObject> At(const std::string& name, e::Vector3 p) {
    auto go = e::GameObject::Create(name);
    go->transform().set_position(p);
    return go;
  }
  // A projectile: a particle system and the ball child "GameObject".
  std::shared_ptr<e::GameObject> Projectile(const std::string& name) {
    // Both pieces are required: AddBullet throws when the particle system or the child of this
    // name is absent.
    auto go = e::GameObject::Create(name);
    go->AddComponent<e::ParticleSystem>();
    e::GameObject::Create("GameObject")->transform().SetParent(go->transform_ptr());
    return go;
  }
  // Projectiles reach scripts as script objects: their class needs a table.
  static void RegisterGameObject(lua::LuaState& state) {
    lua::Registrar r(state);
    r.BeginModule("");
    r.BeginClass<e::GameObject>("GameObject");
    // AppearEvent calls tostring on the projectile, and this entry yields the "Ball (GameObject)"
    // form that the tests expect.
    r.RegFunction("__tostring", lua::ObjectToString);
    r.EndClass();
    r.EndModule();
  }
  // Each call returns only what arrived since the last one, because the Lua table is replaced in
  // the same step. Names containing a comma would be split in two.
  std::vector<std::string> Events() {
    lua::LuaState& L = *manager->luaState();
    L.DoString("__events = table.concat(events, ',') events = {}");
    const std::string all = L.GetGlobal("__events").Get<std::string>();
    std::vector<std::string> out;
    for (std::size_t at = 0; at < all.size();) {
      // After the last entry find returns npos, which min turns into the text's length. For
      // "a|25,b|25" the cuts are at 4 and 9; `at` then becomes 10 and the loop ends. Empty text
      // never enters the loop, giving no events.
      const std::size_t comma = std::min(all.find(',', at), all.size());
      out.push_back(all.substr(at, comma - at));
      at = comma + 1;
    }
    return out;
  }

  std::shared_ptr<LuaManager> manager;
  std::shared_ptr<BulletList> list;
};

TEST_F(BulletTest, FlightArcsFromOffsetToOffsetLandsAndReportsItsEnd) {
  auto ship = At("ship", {0, 0, 0}), target = At("target", {8, 0, 0});
  auto ball = Projectile("Ball");
  auto particles = ball->GetComponent<e::ParticleSystem>();
  particles->Emit(3);  // an old trail
  // 1 s flight, 4 high, from 10 above the ship to 2 above the target.
  list->AddBullet(1, 2, 1, 4, 0, 10, 0, 0, 2, 0, ship, target, ball);
  EXPECT_EQ(particles->particleCount(), 0);
  ASSERT_EQ(list->bulletList.size(), 1u);
  // This refers into the list's own entry and is last read at frame 12, while the flight is still
  // listed. It must not be used after the frame that removes the entry.
  const auto& flight = *list->bulletList[0];
  auto ballChild = ball->transform().Find("GameObject");

  struct Step {
    int frames;  // since AddBullet, 1/8 s each
    e::Vector3 position;
    float ballScale;
    bool emitting;
    std::size_t listed;
  };
  // Height is the straight line from 10 down to 2 plus 4 * sin(pi * t). At t = 0.25 that is 8 +
  // 2.83, and at t = 0.5 it is 6 + 4 = 10.
  const Step steps[] = {
      {0, {0, 10, 0}, 100, true, 1},
      {2, {2, 8 + 4 * 0.70710678f, 0}, 100, true, 1},  // t = 0.25: sin(pi / 4)
      {4, {4, 10, 0}, 100, true, 1},                   // the top of the arc
      {8, {8, 2, 0}, 100, true, 1},                    // t = T: on the end point
      {9, {8, 2, 0}, 0, false, 1},                     // landed: hidden, still listed
      {12, {8, 2, 0}, 0, false, 1},                    // t = T + 0.5 is not yet over
  };
  int done = 0;
  for (const Step& s : steps) {
    // The table counts frames from the start, so only the difference is run: going from row 4 to
    // row 8 takes four more.
    Frames(s.frames - done);
    done = s.frames;
    SCOPED_TRACE(s.frames);
    ExpectNear(ball->transform().position(), s.position, 1e-4f);
    EXPECT_EQ(ballChild->localScale(), e::Vector3::one() * s.ballScale);
    EXPECT_EQ(flight.emissionModule.enabled(), s.emitting);
    EXPECT_EQ(list->bulletList.size(), s.listed);
  }
  EXPECT_THAT(Events(), IsEmpty());
  // Frame 13 is t = 1.625, the first one past T + 0.5. Only now is the end reported and the entry
  // dropped; landing alone sent nothing.
  Frames(1);
  EXPECT_THAT(Events(), ElementsAre("Ball (GameObject)|25"));
  EXPECT_THAT(list->bulletList, IsEmpty());
  EXPECT_TRUE(e::Object::IsAlive(ball));  // the scripts' to destroy
}

TEST_F(BulletTest, EndPointsFollowTheirObjectsUntilInvalidOrGone) {
  auto a = At("a", {0, 0, 0}), b = At("b", {8, 0, 0}), c = At("c", {0, 0, 8});
  auto p1 = Projectile("p1"), p2 = Projectile("p2"), p3 = Projectile("p3");
  list->AddBullet(7, 1, 1, 0, 0, 0, 0, 0, 0, 0, a, b, p1);  // from 7
  list->AddBullet(2, 7, 1, 0, 0, 0, 0, 0, 0, 0, a, c, p2);  // to 7
  list->AddBullet(3, 4, 1, 0, 0, 0, 0, 0, 0, 0, a, b, p3);
  // Comes before the moves, so both flights that use id 7 keep the places known now. p1 is frozen
  // at both ends, although only its start carries that id: half way it is at 4, not 8.
  list->InvalidBulletById(7);
  b->transform().set_position({16, 0, 0});
  c->transform().set_position({0, 0, 16});
  Frames(4);  // half way
  ExpectNear(p1->transform().position(), {4, 0, 0});  // frozen on the old end point
  ExpectNear(p2->transform().position(), {0, 0, 4});
  ExpectNear(p3->transform().position(), {8, 0, 0});  // follows b
  // With its target destroyed, p3 goes on toward the last known place: 0.75 * 16 = 12.
  e::Object::Destroy(b);
  Frames(2);  // t = 0.75 toward b's last place
  ExpectNear(p3->transform().position(), {12, 0, 0});
}

TEST_F(BulletTest, FlightsEndingTogetherReportLatestFirst) {
  auto a = At("a", {0, 0, 0}), b = At("b", {1, 0, 0});
  list->AddBullet(1, 2, 0.5f, 0, 0, 0, 0, 0, 0, 0, a, b, Projectile("first"));
  list->AddBullet(1, 2, 0.5f, 0, 0, 0, 0, 0, 0, 0, a, b, Projectile("second"));
  // With T = 0.5 a flight is over once t exceeds 1.0, so frame 8 is still too early and frame 9,
  // at 1.125, ends both in one pass.
  Frames(9);
  EXPECT_THAT(Events(), ElementsAre("second (GameObject)|25", "first (GameObject)|25"));
  EXPECT_THAT(list->bulletList, IsEmpty());
}

TEST_F(BulletTest, AnEventThatEmptiesTheListEndsThePass) {
  auto a = At("a", {0, 0, 0}), b = At("b", {1, 0, 0});
  list->AddBullet(1, 2, 0.5f, 0, 0, 0, 0, 0, 0, 0, a, b, Projectile("first"));
  list->AddBullet(1, 2, 0.5f, 0, 0, 0, 0, 0, 0, 0, a, b, Projectile("second"));
  lua_State* L = manager->luaState()->L();
  // A bare pointer is enough here because the fixture holds the list for the whole test. The
  // lambda captures nothing, as a Lua C function must, and gets the list through its upvalue.
  lua_pushlightuserdata(L, list.get());
  lua_pushcclosure(L, [](lua_State* l) -> int {
    static_cast<BulletList*>(lua_touserdata(l, lua_upvalueindex(1)))->CleanAll();
    return 0;
  }, 1);
  lua_setglobal(L, "onOver");
  Frames(9);
  // The first flight was due in the same pass but was cleared from inside the second one's event,
  // so it must neither be touched nor reported.
  EXPECT_THAT(Events(), ElementsAre("second (GameObject)|25"));
  EXPECT_THAT(list->bulletList, IsEmpty());
}

TEST_F(BulletTest, IncompleteObjectsAreRefusedAndNothingIsListed) {
  auto a = At("a", {0, 0, 0}), b = At("b", {1, 0, 0});
  // This one has the ball but no particle system, and noBall is the reverse, so each check in
  // AddBullet is reached by itself.
  auto noParticles = At("bare", {0, 0, 0});
  e::GameObject::Create("GameObject")->transform().SetParent(noParticles->transform_ptr());
  auto noBall = At("noBall", {0, 0, 0});
  noBall->AddComponent<e::ParticleSystem>();
  // The pointer stays non-null after Destroy, so a plain null test would let this object through.
  auto gone = Projectile("gone");
  e::Object::Destroy(gone);
  struct Case {
    const char* name;
    std::shared_ptr<e::GameObject> from, to, self;
  };
  const Case cases[] = {{"no from", nullptr, b, Projectile("p")},
                        {"no to", a, nullptr, Projectile("p")},
                        {"no projectile", a, b, nullptr},
                        {"destroyed projectile", a, b, gone},
                        {"no particle system", a, b, noParticles},
                        {"no ball", a, b, noBall}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(list->AddBullet(1, 2, 1, 1, 0, 0, 0, 0, 0, 0, c.from, c.to, c.self), std::invalid_argument);
    EXPECT_THAT(list->bulletList, IsEmpty());
  }
  // A started flight has its ball at scale 100. The 1 here shows that the refusal came before
  // anything on the projectile was changed.
  EXPECT_EQ(noParticles->transform().Find("GameObject")->localScale(), e::Vector3::one());
}

}  // namespace
}  // namespace kvl::test
