// The script bindings of the sea scene's components, the projectiles and the touch
// record, driven from Lua.
#include <gmock/gmock.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "batching_support.h"
#include "platform/engine/Animation.h"
#include "platform/engine/DebugLines.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/RenderTexture.h"
#include "platform/lua/LuaTestSupport.h"
#include "platform/lua_engine/Bind.h"
#include "scene/BulletList.h"
#include "scene/BulletListWrap.h"
#include "scene/BulletWrap.h"
#include "scene/CameraMove.h"
#include "scene/CameraMoveWrap.h"
#include "scene/CombineInstanceShipsManagerWrap.h"
#include "scene/FishAnimation.h"
#include "scene/FishAnimationWrap.h"
#include "scene/MergeRayMarch.h"
#include "scene/MergeRayMarchWrap.h"
#include "scene/MeshCombineEntityWrap.h"
#include "scene/MeshCombineMonoWrap.h"
#include "scene/MouseState.h"
#include "scene/MouseStateWrap.h"
#include "scene/SeagullList.h"
#include "scene/SeagullListWrap.h"
#include "scene/SetRefractionAndReflection.h"
#include "scene/SetRefractionAndReflectionWrap.h"
#include "support/ScriptCases.h"

namespace kvl::test {
namespace {

using ::testing::HasSubstr;

// A float variable and the field behind it.
struct FloatVar {
  // Used both as the Lua member name and in the failure message, so it must match the bound name
  // exactly.
  const char* name;
  float* field;
};

// The base classes supply the batching scene and run the snippets; this class adds a Lua state
// with the wraps registered. Tests build C++ objects, hand them to Lua as globals and then look at
// both sides, so a wrap that answers the script but misses the field is caught.
class SceneWrapsTest : public ScriptCases<BatchingTest> {
 protected:
  SceneWrapsTest() {
    // Registration between BeginModule with an empty name and EndModule puts the classes among the
    // globals, where the snippets name them directly.
    lua::Registrar r(*state);
    r.BeginModule("");
    for (auto* wrap : {&CameraMoveWrap::Register, &MergeRayMarchWrap::Register,
                       &SetRefractionAndReflectionWrap::Register, &CombineInstanceShipsManagerWrap::Register,
                       &MeshCombineMonoWrap::Register, &MeshCombineEntityWrap::Register, &SeagullListWrap::Register,
                       &FishAnimationWrap::Register, &BulletListWrap::Register, &BulletWrap::Register,
                       &MouseStateWrap::Register})
      wrap(*state);
    lua::RegisterValueTypes(r);
    // The engine types need entries too: their objects pass through the bound members, and type
    // errors name them, as in "Transform expected, got Material".
    EngineClass<e::GameObject>(r, "GameObject");
    EngineClass<e::Transform>(r, "Transform");
    EngineClass<e::Material>(r, "Material");
    EngineClass<e::RenderTexture>(r, "RenderTexture");
    EngineClass<e::MeshRenderer>(r, "MeshRenderer");
    EngineClass<e::MeshFilter>(r, "MeshFilter");
    EngineClass<e::SkinnedMeshRenderer>(r, "SkinnedMeshRenderer");
    EngineClass<e::CombineInstance>(r, "CombineInstance");
    EngineClass<e::Matrix4x4>(r, "Matrix4x4");
    EngineClass<e::BoneWeight>(r, "BoneWeight");
    EngineClass<e::ParticleSystem::EmissionModule>(r, "EmissionModule");
    r.EndModule();
  }
  ~SceneWrapsTest() override {
    // These are statics shared by the whole process, so a value left behind would leak into the
    // next test. The array limit goes back to the largest 32-bit int after the test that sets it
    // to 0.
    MouseState::down = false;
    MouseState::x = MouseState::y = MouseState::_deltaX = MouseState::_deltaY = 0;
    MeshCombineMono::maxArrayLength = 2147483647;
  }

  // Gives the base the state that the constructor registered the classes in, so Run and CheckAll
  // see them.
  lua::LuaState& ScriptState() override { return *state; }
  // Each variable written from Lua reaches its field, and the field reads back in Lua.
  void CheckFloats(const std::string& obj, std::initializer_list<FloatVar> vars) {
    // Each variable gets a value of its own, so a name bound to the wrong field shows up. The
    // first is written as 1.5 from Lua, then its field is set to 101.5 in C++ and must read back
    // as "101.5". Halves are exact in a float, so the text can be compared as it is.
    float v = 1.5f;
    for (const auto& [name, field] : vars) {
      const std::string var = obj + "." + name;
      Run(var + " = " + std::to_string(v));
      EXPECT_FLOAT_EQ(*field, v) << var;
      *field = v + 100;
      EXPECT_EQ(Run("return " + var), std::to_string(static_cast<int>(v + 100)) + ".5") << var;
      v += 1;
    }
  }
  template <class T>
  std::shared_ptr<T> Component(const char* name) {
    return e::GameObject::Create(name)->AddComponent<T>();
  }

  // Belongs to the derived class, so the Lua state is closed before the members of the base
  // fixtures are destroyed.
  std::unique_ptr<lua::LuaState> state = lua::test::NewState();
};

TEST_F(SceneWrapsTest, CameraMoveSwitchesTouchOrbitsAndKeepsItsTarget) {
  auto cam = Component<CameraMove>("Camera rig");
  auto target = e::GameObject::Create("Ship")->transform_ptr();
  target->set_position({0, 0, 10});
  auto sea = MakeMaterial("Sea");
  SetGlobal("cam", cam);
  SetGlobal("target", target);
  SetGlobal("sea", sea);
  // The cases run in order on one Lua state and see what earlier ones left: target is nil until
  // the fourth case sets it. A colon call passes the object as an argument, so cam:SetEnable()
  // counts as one; cam.SetEnable(true) also has one, because the object is missing.
  CheckAll({
      {"return tostring(cam)", cam->ToString()},
      {"cam:SetEnable(false) return 0", "0"},
      {"return tostring(cam.target)", "nil"},
      {"cam.target, cam.waterMaterial = target, sea"
       " return tostring(rawequal(cam.target, target)) .. tostring(rawequal(cam.waterMaterial, sea))",
       "truetrue"},
      {"cam.y, cam.distance = 0, 5 cam:UpdateCamera() return cam.y", "20"},  // clamped to yMinLimit
      {"return cam:SetEnable()", "error: no overload for method takes '1' arguments"},
      {"return cam.SetEnable(true)", "error: no overload for method takes '1' arguments"},
      {"return cam:SetEnable(nil)", "~boolean expected, got nil"},
      {"cam.target = sea", "~Transform expected, got Material"},
      {"return CameraMove.x", "~attempt to index x on a nil value"},
      {"return cam.mEnable", "~field or method mEnable does not exist in class CameraMove"},
      {"return cam.ClampAngle", "~ClampAngle"},
      {"return CameraMove.New", "~New"},
  });
  // Read in C++ because mEnable is not bound, as one of the cases checks.
  EXPECT_FALSE(cam->mEnable);
  EXPECT_EQ(cam->target, target);
  // With the distance at 5 and the target at height 0, the camera stands at about 5 sin 20 = 1.71.
  EXPECT_GT(cam->transform().position().y, 0);  // lifted by the 20 degree pitch
  // Comes last because it overwrites the speeds, limits and angles with arbitrary numbers.
  CheckFloats("cam", {{"distance", &cam->distance},
                      {"fieldOfView", &cam->fieldOfView},
                      {"ChangeFieldOfView", &cam->ChangeFieldOfView},
                      {"MinFieldOfView", &cam->MinFieldOfView},
                      {"MaxFieldOfView", &cam->MaxFieldOfView},
                      {"xSpeed", &cam->xSpeed},
                      {"ySpeed", &cam->ySpeed},
                      {"yMinLimit", &cam->yMinLimit},
                      {"yMaxLimit", &cam->yMaxLimit},
                      {"x", &cam->x},
                      {"y", &cam->y}});
}

TEST_F(SceneWrapsTest, DestroyedComponentsReadAsNilAndRefuseTheirMembers) {
  auto cam = Component<CameraMove>("Camera rig");
  auto effect = Component<MergeRayMarch>("Effect");
  SetGlobal("cam", cam);
  SetGlobal("effect", effect);
  // The snippets call __eq by name because Lua does not use the metamethod when an object is
  // compared with nil.
  CheckAll({
      {"return tostring(CameraMove.__eq(cam, cam)) .. tostring(CameraMove.__eq(cam, effect))"
       " .. tostring(CameraMove.__eq(cam, nil))",
       "truefalsefalse"},
      {"return CameraMove.__eq(cam)", "error: no overload for method takes '1' arguments"},
  });
  // No frame runs after this, so a destroyed component must count as nil at once. The local
  // pointer still holds the C++ object, which means the wrap has to ask whether it was destroyed
  // and not just whether it exists.
  e::Object::Destroy(cam);
  CheckAll({
      {"return CameraMove.__eq(cam, nil)", "true"},
      {"return cam.distance", "~attempt to index distance on a nil value"},
      {"cam.distance = 1", "~attempt to index distance on a nil value"},
      {"return tostring(cam)", "null"},
  });
  // A method call reports a null reference with the class and method name, while access to a field
  // gives Lua's usual message about indexing nil.
  EXPECT_THAT(Run("cam:UpdateCamera()"), HasSubstr("null reference: CameraMove.UpdateCamera"));
}

TEST_F(SceneWrapsTest, FrameEffectAndSeaReflectionFollowTheirSwitches) {
  auto effect = Component<MergeRayMarch>("Effect");
  auto mat = MakeMaterial("RayMarch");
  auto sea = Component<SetRefractionAndReflection>("Sea");  // woke: hidden camera and textures made
  // The object has no renderer to take a material from, so the test supplies one for
  // SetUpHighlight to write to.
  sea->material = MakeMaterial("Water");
  auto other = std::make_shared<e::RenderTexture>(8, 8, 0);
  SetGlobal("effect", effect);
  SetGlobal("mat", mat);
  SetGlobal("sea", sea);
  SetGlobal("other", other);
  // A plain number is accepted for renderLayers and read back through its value field. Comparing
  // two reads of reflectionTexture with rawequal shows that one C++ object keeps one Lua object.
  CheckAll({
      {"effect.material = mat return tostring(rawequal(effect.material, mat))", "true"},
      {"effect.material = nil return tostring(effect.material)", "nil"},
      {"sea:SetUpReflection(false) return tostring(sea.reflectionIsOff)", "false"},
      {"sea:SetUpReflection(true) return tostring(sea.reflectionIsOff)", "true"},
      {"sea:SetUpRefraction(true) return tostring(sea.refractionIsOff)", "false"},  // changes nothing
      {"sea:SetUpHighlight() return 0", "0"},
      {"sea.refractionTexture = other return tostring(rawequal(sea.refractionTexture, other))", "true"},
      {"return tostring(rawequal(sea.reflectionTexture, sea.reflectionTexture))", "true"},
      {"sea.renderLayers = 5 return sea.renderLayers.value", "5"},
      {"sea.reflectionIsOff, sea.refractionIsOff = false, true"
       " return tostring(sea.reflectionIsOff) .. tostring(sea.refractionIsOff)",
       "falsetrue"},
      {"return sea:SetUpReflection(1)", "~boolean expected, got number"},
      {"return sea:SetUpHighlight(1)", "error: no overload for method takes '2' arguments"},
  });
  EXPECT_EQ(effect->material, nullptr);
  // The last SetUpReflection(true) bound this target. Writing the reflectionIsOff field afterwards
  // sets the flag alone and leaves the target in place.
  EXPECT_EQ(sea->offscreenCam->targetTexture, sea->reflectionTexture);
  // SetUpHighlight ran once, and the first call sets the strong value.
  EXPECT_FLOAT_EQ(sea->material->GetFloat("_Strength"), 10);
  EXPECT_EQ(sea->refractionTexture, other);
  EXPECT_EQ(sea->renderLayers.value, 5);
  // Set through the field; SetUpRefraction(true) had left it false.
  EXPECT_TRUE(sea->refractionIsOff);
}

TEST_F(SceneWrapsTest, BatchingFromScriptsSharesTheObjectsAndTheirArrays) {
  auto part = Part("hull", MakeMesh("quad", 4), MakeMaterial("Wood"));
  auto spare = e::GameObject::Create("spare")->transform_ptr();
  SetGlobal("mgr", manager);
  SetGlobal("part", part);
  SetGlobal("spare", spare);
  EXPECT_EQ(Run("return tostring(rawequal(CombineInstanceShipsManager.Instance, mgr))"), "true");
  // Keeps the batch in the Lua global batch, because the part's own link to it is nil after
  // RemoveCombine further down.
  EXPECT_EQ(Run("mgr:AddCombine(part) batch = part.MeshCombineMono return 0"), "0");
  ASSERT_EQ(Batches(part->key).size(), 1u);
  // Fetched from the manager before the cases run, since one of them changes the part's key to
  // 'k'.
  SetGlobal("made", Batches(part->key)[0]);
  // The order matters: the batch holds one part and waits for an update, TryConbine then builds
  // one bone and one combine record, and only later are arrays replaced and the part removed.
  // Results are joined into one text, so "false11" means no update pending, one bone and one
  // record.
  CheckAll({
      {"return tostring(rawequal(batch, made))", "true"},
      {"return tostring(rawequal(batch.MeshCombineEntityList[1], part)) .. #batch.MeshCombineEntityList", "true1"},
      {"return tostring(batch:CouldAddCombine()) .. tostring(batch:NeedDestroy()) .. tostring(batch.IsNeedUpdate)",
       "truefalsetrue"},
      {"return tostring(batch.BoneArray)", "nil"},  // no rebuild yet
      {"batch:TryConbine() return tostring(batch.IsNeedUpdate) .. #batch.BoneArray .. #batch.combineInstanceArray",
       "false11"},
      {"return tostring(rawequal(part.Bones, part.Bones)) .. tostring(rawequal(part.CombineInstance, "
       "part.CombineInstance))",
       "truefalse"},  // arrays are the part's own, records are copies
      {"part.Bones[1] = spare return tostring(rawequal(part.Bones[1], spare))", "true"},
      {"return #part.BoneWeights .. ',' .. #part.BindPosts", "4,1"},
      {"part.BindPosts = {} return #part.BindPosts", "0"},
      {"batch.BoneArray = nil return tostring(batch.BoneArray)", "nil"},
      {"part:SetSelfRenderActive(true) return tostring(rawequal(part.MeshRenderer, part.MeshRenderer))", "true"},
      {"part.IsSetInPrefab, part.key = true, 'k' return tostring(part.IsSetInPrefab) .. part.key", "truek"},
      {"mgr:SetCombineLocalBounds(spare, Bounds.New(Vector3.New(0, 0, 0), Vector3.New(1, 1, 1))) return 0", "0"},
      {"mgr:RemoveCombine(part) return tostring(part.MeshCombineMono) .. #batch.MeshCombineEntityList", "nil0"},
      {"mgr:AddCombine(nil)", "~CombineInstanceShipsManager.AddCombine: no entity"},
      {"mgr:AddCombine(spare)", "~MeshCombineEntity expected, got Transform"},
      {"part.MeshCombineMono = batch return tostring(rawequal(part.MeshCombineMono, batch))", "true"},
      {"CombineInstanceShipsManager.Instance = nil return tostring(CombineInstanceShipsManager.Instance)", "nil"},
  });
  // Lua index 1 is element 0 here, and the write went into the part's own array, not into a copy.
  EXPECT_EQ(part->Bones.at(0), spare);
  EXPECT_TRUE(part->BindPosts.empty());
  EXPECT_TRUE(part->MeshRenderer->enabled());
  EXPECT_EQ(part->key, "k");
  // Instance is a weak reference, so assigning nil from Lua empties it without destroying the
  // manager.
  EXPECT_TRUE(CombineInstanceShipsManager::Instance.expired());
  // The link from part to batch is weak as well and has to be locked before use. The last
  // assignment from Lua set it again after RemoveCombine had cleared it.
  ASSERT_FALSE(part->MeshCombineMono.expired());
  // Assigning nil to BoneArray leaves it without a value, which differs from an empty array.
  EXPECT_FALSE(part->MeshCombineMono.lock()->BoneArray.has_value());
}

TEST_F(SceneWrapsTest, AFailedRebuildReachesTheScript) {
  auto part = Part("hull", MakeMesh("quad", 4), MakeMaterial("Wood"));
  SetGlobal("mgr", manager);
  SetGlobal("part", part);
  Run("mgr:AddCombine(part)");
  // With a limit of 0 the rebuild fails at once. It is lowered after AddCombine, so the part is
  // already in its batch, and the fixture's destructor restores it.
  MeshCombineMono::maxArrayLength = 0;
  // The C++ failure must come back as a Lua error with its text intact.
  EXPECT_THAT(Run("part.MeshCombineMono:ConbineAll()"), HasSubstr("Array.Resize Error!"));
  // The object itself is the one argument counted here.
  EXPECT_THAT(Run("part.MeshCombineMono:Init()"), HasSubstr("no overload for method takes '1' arguments"));
}

TEST_F(SceneWrapsTest, SeagullsFlyFromTheBoundMembersOnly) {
  auto root = e::GameObject::Create("Seagulls");
  auto list = root->AddComponent<SeagullList>();
  auto gull = e::GameObject::Create("gull");
  gull->set_tag("tag3");
  // The clip is called "flap" but is added under the name "glide", and the state is looked up by
  // that second name.
  gull->AddComponent<e::Animation>()->AddClip(std::make_shared<e::AnimationClip>("flap"), "glide");
  SetGlobal("list", list);
  // The animation name is set before SetSeagull because the bird's start time goes into the state
  // of that name. A successful SetSeagull also turns IsInit to true. The call with three values is
  // refused as four arguments, the object included.
  CheckAll({
      {"return list.animationName .. tostring(list.IsInit)", "flyfalse"},
      {"list.animationName = 'glide' list:SetHeroPosition(10.9, '20') return 0", "0"},
      {"list:SetSeagull(0, 1, 20, 100, 30, 200, 2, 0.5, 0.25) return tostring(list.IsInit)", "true"},
      {"list:SetSeagull(5, 1, 20, 100, 30, 200, 2, 0.5, 0)", "~SetSeagull: seagull id 5"},
      {"list:SetSeagull(0, 1, 20)", "error: no overload for method takes '4' arguments"},
      {"list.IsInit = false return tostring(list.IsInit)", "false"},
      {"return SeagullList.LuaSetSeagull", "~LuaSetSeagull does not exist"},
      {"return SeagullList.LuaSetHeroPosition", "~LuaSetHeroPosition does not exist"},
  });
  // 10.9 loses its fraction and the string '20' is read as a number, so both arrive as whole
  // numbers.
  EXPECT_EQ(list->mHeroX, 10);
  EXPECT_EQ(list->mHeroY, 20);
  EXPECT_EQ(list->animationName, "glide");
  // 0.25 is the last argument of the accepted SetSeagull call; the refused ones left it alone.
  EXPECT_FLOAT_EQ(gull->GetComponent<e::Animation>()->GetState("glide")->time, 0.25f);
  EXPECT_FALSE(list->IsInit);
}

TEST_F(SceneWrapsTest, FishTakeVectorsAndRectangles) {
  auto fish = Component<FishAnimation>("Fish");
  SetGlobal("fish", fish);
  // The debug lines are shared by the whole process, so earlier ones would spoil the count below.
  e::DebugLines::Clear();
  // DrawLine is called on the class with a dot, so no object is counted and an empty call has 0
  // arguments. A plain table with three numbers does not pass for a Vector3.
  CheckAll({
      {"fish:SetSpawnPosition(Vector3.New(1, 2, 3)) local p = fish.originPosition return p.x .. p.y .. p.z", "123"},
      {"fish.originPosition = Vector3.New(4, 5, 6) return fish.originPosition.z", "6"},
      {"FishAnimation.DrawLine(Rect.New(0, 0, 2, 1)) return 0", "0"},
      {"fish:SetSpawnPosition({1, 2, 3})", "~Vector3 expected, got table"},
      {"FishAnimation.DrawLine()", "error: no overload for method takes '0' arguments"},
  });
  // The second case assigned (4, 5, 6) over the position from SetSpawnPosition.
  EXPECT_EQ(fish->originPosition.x, 4);
  // One rectangle gives four lines, one for each edge.
  EXPECT_EQ(e::DebugLines::Current().size(), 4u);
  CheckFloats("fish", {{"moveRange", &fish->moveRange},
                       {"maxIntervalTime", &fish->maxIntervalTime},
                       {"moveSpeed", &fish->moveSpeed},
                       {"rotateSpeed", &fish->rotateSpeed},
                       {"distance", &fish->distance}});
}

// Ranges a script sets, however wide or not numbers at all, give targets and pauses by
// plain arithmetic: a finite range keeps them inside it.
TEST_F(SceneWrapsTest, FishRangesFromScriptsGiveDefinedTargets) {
  auto fish = Component<FishAnimation>("Fish");
  SetGlobal("fish", fish);
  Frames(1);
  // 3.4e38 lies just under the float maximum of about 3.4028e38, so a step that doubled it in
  // float would give infinity. The checks below therefore fail if the choice of a target or a
  // pause overflows on the way.
  Run("fish.moveRange = 3.4e38 fish.maxIntervalTime = 3.4e38");
  fish->ready = true;
  fish->timer = FLT_MAX;  // the pause is over: the next frame chooses
  Frames(1);
  EXPECT_TRUE(std::isfinite(fish->targetPos.x) && std::isfinite(fish->targetPos.z));
  EXPECT_TRUE(std::isfinite(fish->intervalTime));
  EXPECT_GE(fish->intervalTime, 0);

  // 0/0 is not a number in Lua. It must pass through the arithmetic into the results without
  // stopping the component.
  Run("fish.moveRange = 0/0 fish.maxIntervalTime = 0/0");
  fish->ready = true;
  fish->timer = FLT_MAX;
  // The extra frames let the component run on with a target that is not a number.
  Frames(3);
  EXPECT_TRUE(std::isnan(fish->targetPos.x) && std::isnan(fish->targetPos.z));
  // The height comes from the origin and not from the range, so it stays a normal number.
  EXPECT_EQ(fish->targetPos.y, fish->originPosition.y);
  EXPECT_TRUE(std::isnan(fish->intervalTime));
  // A value that is not a number is the only one unequal to itself, which is how a script can
  // recognise it.
  Check({"return tostring(fish.moveRange ~= fish.moveRange)", "true"});
}

TEST_F(SceneWrapsTest, ProjectileFlightsStartFromScripts) {
  auto list = Component<BulletList>("Bullets");
  auto ship = e::GameObject::Create("ship"), target = e::GameObject::Create("target");
  auto ball = e::GameObject::Create("Ball");
  // The ball gets a particle system and a child named "GameObject" before AddBullet is called with
  // it.
  ball->AddComponent<e::ParticleSystem>();
  e::GameObject::Create("GameObject")->transform().SetParent(ball->transform_ptr());
  SetGlobal("list", list);
  SetGlobal("ship", ship);
  SetGlobal("target", target);
  SetGlobal("ball", ball);
  const std::string args = "1, 2, 1, 4, 0, 10, 0, 0, 2, 0";
  // The joined strings are temporaries that live until the end of this statement, so the c_str
  // pointers hold during the call; a table built in an earlier statement would be left with
  // dangling pointers. Ten numbers, two objects and the list itself make the 13 arguments that are
  // refused.
  CheckAll({
      {("list:AddBullet(" + args + ", ship, target, ball) return 0").c_str(), "0"},
      {("list:AddBullet(" + args + ", ship, nil, ball)").c_str(), "~AddBullet: the to object is missing"},
      {("list:AddBullet(" + args + ", ship, target)").c_str(), "error: no overload for method takes '13' arguments"},
      {("list:AddBullet(" + args + ", ship, target, 3)").c_str(), "~GameObject expected, got number"},
  });
  // The three refused calls must not have added anything.
  ASSERT_EQ(list->bulletList.size(), 1u);
  EXPECT_EQ(list->bulletList[0]->self, ball);
  // Marks the bullet and leaves it in the list; CleanAll is what empties the list.
  Run("list:InvalidBulletById(2)");
  EXPECT_TRUE(list->bulletList[0]->invalid);
  Run("list:CleanAll()");
  EXPECT_TRUE(list->bulletList.empty());
}

TEST_F(SceneWrapsTest, BulletsAreScriptMadeRecords) {
  auto ship = e::GameObject::Create("ship");
  SetGlobal("ship", ship);
  SetGlobal("shipT", ship->transform_ptr());
  // The global b made by the first case is used by the later ones. '8' is read as a number, so 7
  // and 8 add up to 15. The result "20" is two heights side by side, 2 from the assigned
  // fromPosition and 0 from the untouched toPosition.
  CheckAll({
      {"b = Bullet.New() return tostring(b)", "Bullet"},
      {"return Bullet.New(1)", "error: invalid arguments to ctor method: Bullet.New"},
      {"b.fromId, b.toId = 7, '8' return b.fromId + b.toId", "15"},
      {"b.self, b.selfBullet = ship, shipT return tostring(rawequal(b.self, ship)) .. tostring(rawequal(b.selfBullet, "
       "shipT))",
       "truetrue"},
      {"b.fromTransform, b.toTransform, b.selfTransform = shipT, shipT, nil"
       " return tostring(rawequal(b.toTransform, shipT)) .. tostring(b.selfTransform)",
       "truenil"},
      {"b.fromPosition = Vector3.New(1, 2, 3) return b.fromPosition.y .. b.toPosition.y", "20"},
      {"b.invalid = true return tostring(b.invalid)", "true"},
      {"b:Start() b:Update() return tostring(b:IsOver())", "true"},  // never started: started at -1
      {"return tostring(rawequal(b.emissionModule, b.emissionModule))", "false"},  // a copy each time
      {"b.emissionModule = b.emissionModule return 0", "0"},
      {"return b:IsOver(1)", "error: no overload for method takes '2' arguments"},
      {"return Bullet.fromId", "~attempt to index fromId on a nil value"},
      {"b.fromId = 'x'", "~number expected, got string"},
      {"return Bullet.__eq", "~__eq"},
  });
  lua_getglobal(state->L(), "b");
  // Lua owns this record. The global b still refers to it after the pop, so the raw pointer stays
  // valid for the checks that follow.
  Bullet* b = lua::ToObject<Bullet>(state->L(), -1);
  lua_pop(state->L(), 1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->fromId, 7);
  EXPECT_EQ(b->self, ship);
  EXPECT_EQ(b->fromPosition.z, 3);
  // Lua looks up the global b here, while the pointers refer to the same record in C++.
  CheckFloats("b", {{"flyTime", &b->flyTime},
                    {"flyHeight", &b->flyHeight},
                    {"fromOffsetX", &b->fromOffsetX},
                    {"fromOffsetY", &b->fromOffsetY},
                    {"fromOffsetZ", &b->fromOffsetZ},
                    {"toOffsetX", &b->toOffsetX},
                    {"toOffsetY", &b->toOffsetY},
                    {"toOffsetZ", &b->toOffsetZ},
                    {"startTime", &b->startTime},
                    {"delayTime", &b->delayTime}});
}

TEST_F(SceneWrapsTest, MouseStateIsSharedStaticState) {
  // While down is false the deltas read as 0 although 3 and 4 were stored. Once it is true the
  // same values show, and the joined text "1102034" is touchCount 1, x 10, y 20 and the deltas 3
  // and 4.
  CheckAll({
      {"return tostring(MouseState.New())", "MouseState"},
      {"return MouseState.New(1)", "error: invalid arguments to ctor method: MouseState.New"},
      {"MouseState.deltaX, MouseState.deltaY = 3, 4 return MouseState.deltaX + MouseState.deltaY", "0"},
      {"return MouseState.touchCount", "0"},
      {"MouseState.down, MouseState.x, MouseState.y = true, 10, '20'"
       " return MouseState.touchCount .. MouseState.x .. MouseState.y .. MouseState.deltaX .. MouseState.deltaY",
       "1102034"},
      {"MouseState.touchCount = 2", "~field or property touchCount of class MouseState is read-only"},
      {"MouseState.down = nil", "~boolean expected, got nil"},
  });
  // The refused assignment of nil must leave the flag as it was.
  EXPECT_TRUE(MouseState::down);
  EXPECT_EQ(MouseState::y, 20);
  // The value written through deltaX is kept in _deltaX even though reads gave 0 at that time.
  EXPECT_EQ(MouseState::_deltaX, 3);
}

}  // namespace
}  // namespace kvl::test
