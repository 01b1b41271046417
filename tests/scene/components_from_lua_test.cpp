// The sea scene built by game scripts: every scene component added, found and driven
// from Lua in the host's main state, over a few frames.
#include <gmock/gmock.h>

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Graphics.h"
#include "platform/engine/Input.h"
#include "platform/engine/MeshRenderers.h"
#include "platform/engine/Screen.h"
#include "scene/MergeRayMarch.h"
#include "scene/SetRefractionAndReflection.h"
#include "support/GameScript.h"

namespace kvl::test {
namespace {

using ::testing::ElementsAre;

class SceneFromLua : public GameScriptTest {
 protected:
  void SetUp() override {
    GameScriptTest::SetUp();
    engine::Graphics::Reset();
    engine::Screen::SetResolution(100, 100);
    Do("V3 = engine.Vector3.New V2 = engine.Vector2.New");
  }
  void TearDown() override {
    engine::Graphics::Reset();
    GameScriptTest::TearDown();
  }
  template <class T>
  std::shared_ptr<T> Native(const char* object) {
    auto go = engine::GameObject::Find(object);
    return go ? go->GetComponent<T>() : nullptr;
  }
};

// A main camera orbiting a ship: one finger dragged turns it, two spreading fingers
// narrow its view, and a drag over an interface element is left to the interface.
TEST_F(SceneFromLua, OrbitCameraFollowsInjectedTouches) {
  Do(R"(
    canvas = GameObject.New('Canvas', typeof(engine.RectTransform), typeof(engine.Canvas),
                            typeof(engine.UI.GraphicRaycaster))
    ship = GameObject.New('Ship')
    ship.transform.position = V3(10, 0, 0)
    cam = GameObject.New('Main Camera', typeof(Camera), typeof(CameraMove))
    cam.tag = 'MainCamera'
    orbit = cam:GetComponent(typeof(CameraMove))
    orbit.target = ship.transform
    orbit.distance = 50
    water = engine.Material.New(engine.Shader.Register('Sea/Water'))
    orbit.waterMaterial = water
    local Input = engine.Input
    function Touches(...)
      local list = {}
      for i, p in ipairs({...}) do
        local t = engine.Touch.New()
        t.fingerId = i - 1
        t.position = p
        t.phase = engine.TouchPhase.Moved
        list[i] = t
      end
      Input.InjectTouches(list)
    end
    function Drag(dx)
      Touches(V2(20, 20))
      local m = Input.mousePosition
      Input.InjectMousePosition(V3(m.x + dx, m.y, 0))
    end
    function Distance()
      local a, b = cam.transform.position, ship.transform.position
      return math.sqrt((a.x - b.x) ^ 2 + (a.y - b.y) ^ 2 + (a.z - b.z) ^ 2)
    end
  )");
  Frames(1);
  CheckAll({
      {"return orbit.x .. ' ' .. orbit.y", "0 20"},  // the pitch is held within its limits
      {"return string.format('%.2f', Distance())", "50.00"},
      {"return string.format('%.2f', water:GetVector('_LightDirOffset').y)", "-0.30"},
  });
  Do("Drag(2)");
  Frames(1);
  Do("Drag(2)");
  Frames(1);
  CheckAll({
      {"return orbit.x", "20"},  // 2 pixels a frame, 250 * 0.02 degrees each
      {"return string.format('%.2f', Distance())", "50.00"},
      {"return string.format('%.1f', cam.transform.eulerAngles.y)", "20.0"},
  });
  Do("Touches(V2(10, 10), V2(30, 30))");
  Frames(1);
  Check({"return string.format('%.1f', Camera.main.fieldOfView)", "39.9"});

  // An image under the finger takes the drag.
  Do(R"(
    local panel = GameObject.New('Panel', typeof(engine.RectTransform), typeof(engine.UI.Image))
    panel.transform:SetParent(canvas.transform, false)
    panel.transform.position = V3(50, 50, 0)
    panel.transform.sizeDelta = V2(200, 200)
    Touches()
  )");
  Frames(1);  // a frame without touches ends the pinch
  Do("Drag(2)");
  Frames(1);
  Check({"return orbit.x", "20"});
}

// The sea plane reflects what stands above the water into its material's texture, seen
// by a hidden camera below the main one; the main camera itself still draws the screen.
TEST_F(SceneFromLua, WaterReflectionRendersTheMirroredViewEveryFrame) {
  Do(R"(
    local cam = GameObject.New('Main Camera', typeof(Camera))
    cam.tag = 'MainCamera'
    cam.transform.position = V3(0, 5, 0)
    local c = cam:GetComponent('Camera')
    c.fieldOfView, c.nearClipPlane, c.farClipPlane = 90, 1, 9
    GameObject.New('Above', typeof(engine.MeshRenderer)).transform.position = V3(0, 3, 8)
    GameObject.New('Below', typeof(engine.MeshRenderer)).transform.position = V3(0, 0, 8)
    sea = GameObject.New('Sea', typeof(engine.MeshRenderer))
    sea.transform.position = V3(50, 1, 0)
    shared = engine.Material.New(engine.Shader.Register('Sea/Water'))
    sea:GetComponent('MeshRenderer').sharedMaterial = shared
    water = sea:AddComponent(typeof(SetRefractionAndReflection))
  )");
  CheckAll({
      {"return water.reflectionTexture ~= nil and water.reflectionTexture.width", "512"},
      {"local own = sea:GetComponent('MeshRenderer').material "
       "return own ~= shared and own:GetTexture('_Reflection') == water.reflectionTexture",
       "true"},
      {"return shared:HasProperty('_Reflection')", "false"},
      {"return sea.transform:Find('ReflectionRefractionCamera'):GetComponent(typeof(Camera)).enabled", "false"},
  });
  Frames(3);
  auto component = Native<SetRefractionAndReflection>("Sea");
  ASSERT_NE(component, nullptr);
  const engine::RenderContents& drawn = component->reflectionTexture->contents();
  ASSERT_TRUE(drawn.drawn);
  EXPECT_EQ(component->reflectionTexture->drawCount(), 3);
  EXPECT_THAT(drawn.renderers, ElementsAre(Native<engine::MeshRenderer>("Above")->GetInstanceID()));
  EXPECT_NEAR(drawn.position.y, -3, 1e-4);
  EXPECT_EQ(engine::Graphics::screen().cameraId, engine::Camera::main()->GetInstanceID());

  // The script turns the pass off: no further reflection draws.
  Do("water:SetUpReflection(false)");
  Frames(2);
  EXPECT_EQ(component->reflectionTexture->drawCount(), 3);
}

// A full-screen effect on the main camera puts every finished frame through each pass of
// its material.
TEST_F(SceneFromLua, FrameEffectPassesTheScreenThroughItsMaterial) {
  Do(R"(
    local cam = GameObject.New('Main Camera', typeof(Camera), typeof(MergeRayMarch))
    fx = cam:GetComponent(typeof(MergeRayMarch))
    fx.material = engine.Material.New(engine.Shader.Register('Fx/Merge', 2))
  )");
  Frames(1);
  auto fx = Native<MergeRayMarch>("Main Camera");
  ASSERT_NE(fx, nullptr);
  const int id = fx->material->GetInstanceID();
  EXPECT_THAT(engine::Graphics::screen().passes,
              ElementsAre(std::pair<int, int>{id, 0}, std::pair<int, int>{id, 1}));
}

// Seagulls tagged "tag3" below the flock fly on their ellipse, shifted against the hero.
TEST_F(SceneFromLua, SeagullsFlyOnTheirEllipse) {
  Do(R"(
    flock = GameObject.New('Seagulls')
    local gull = GameObject.New('gull')
    gull.tag = 'tag3'
    gull.transform:SetParent(flock.transform)
    gulls = flock:AddComponent(typeof(SeagullList))
    gulls:SetHeroPosition(3, 4)
    -- seagull 0: a lap every 4 s, radius 10, centre (100, 20, 200), scales 1 and 0.5
    gulls:SetSeagull(0, 2, 10, 100, 20, 200, 1, 0.5, 0)
    parked = tostring(gull.transform.position)
    flock:SetActive(true)
    function OnEllipse()
      local p = flock.transform:GetChild(0).position
      local sx, cz = (p.x - 97) / 10, (p.z - 196) / 5
      return string.format('%.3f %.3f', sx * sx + cz * cz, p.y - 20 - 5 * sx)
    end
  )");
  Check({"return parked .. ' ' .. tostring(gulls.IsInit)", "(-2000.00, 0.00, 0.00) true"});
  Frames(3);
  Do("first = tostring(flock.transform:GetChild(0).position)");
  CheckAll({{"return OnEllipse()", "1.000 0.000"}});
  Frames(5);
  CheckAll({
      {"return OnEllipse()", "1.000 0.000"},
      {"return first ~= tostring(flock.transform:GetChild(0).position)", "true"},
  });
}

// A fish wanders about its spawn point and is put back beside its school when the school
// moves away.
TEST_F(SceneFromLua, FishWanderAndFollowTheirSchool) {
  Do(R"(
    school = GameObject.New('School')
    local fishObject = GameObject.New('fish')
    fishObject.transform:SetParent(school.transform)
    fishObject.transform.position = V3(5, 0, 5)
    fish = fishObject:AddComponent(typeof(FishAnimation))
    fish.maxIntervalTime, fish.moveRange, fish.moveSpeed = 0.05, 3, 10
    function Place() local p = fish.transform.position return p.x, p.y, p.z end
  )");
  Frames(60);
  CheckAll({
      {"local x, y, z = Place() return x ~= 5 or z ~= 5", "true"},
      {"local x, y, z = Place() return math.abs(x - 5) < 6 and math.abs(z - 5) < 6 and y == 0", "true"},
  });
  Do("school.transform.position = V3(1000, 0, 0)");
  Frames(1);
  Check({"local x, y, z = Place() return string.format('%g %g', fish.originPosition.x, fish.originPosition.z)",
         "1005 5"});
}

// A projectile flies at a target that keeps moving, lands on it and is reported to the
// scripts as the same script value.
TEST_F(SceneFromLua, ProjectilesFollowAMovingTargetAndReportTheirEnd) {
  Do(R"(
    local list = GameObject.New('Bullets'):AddComponent(typeof(BulletList))
    gun = GameObject.New('gun')
    target = GameObject.New('target')
    target.transform.position = V3(8, 0, 0)
    ball = GameObject.New('ball', typeof(engine.ParticleSystem))
    GameObject.New('GameObject').transform:SetParent(ball.transform)
    list:AddBullet(1, 2, 0.5, 2, 0, 1, 0, 0, 1, 0, gun, target, ball)
  )");
  int frames = 0;
  for (; frames < 300 && Run("return #events") == "0"; ++frames) {
    Do("target.transform.position = target.transform.position + V3(0.1, 0, 0)");
    Frames(1);
  }
  ASSERT_LT(frames, 300) << "the flight never ended";
  CheckAll({
      {"return #events .. ' ' .. events[1].code", "1 25"},
      {"return rawequal(events[1].obj, ball)", "true"},
      // Landed where the target was when the flight ended, one above it.
      {"local p, t = ball.transform.position, target.transform.position "
       "return p.x > 8.5 and p.x <= t.x and math.abs(p.y - 1) < 1e-4",
       "true"},
  });
}

// Ship parts with the same mesh and material share one batch below the manager and stop
// drawing themselves; they draw themselves again when the manager is switched off.
TEST_F(SceneFromLua, ShipPartsAreBatchedByTheManager) {
  Do(R"(
    GameObject.New('Camera', typeof(Camera)).transform.position = V3(0, 0, -10)
    ships = GameObject.New('Ships', typeof(CombineInstanceShipsManager))
    local mat = engine.Material.New(engine.Shader.Register('Ship/Hull'))
    local quad = engine.Mesh.New('quad')
    quad.vertices = {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(3, 0, 0)}
    quad.triangles = {0, 1, 2, 0, 2, 3}
    function Part(name)
      local go = GameObject.New(name)
      go:AddComponent(typeof(engine.MeshFilter)).sharedMesh = quad
      go:AddComponent(typeof(engine.MeshRenderer)).sharedMaterial = mat
      return go:AddComponent(typeof(MeshCombineEntity))
    end
    a, b = Part('a'), Part('b')
  )");
  Frames(1);
  CheckAll({
      {"return a.MeshCombineMono ~= nil and rawequal(a.MeshCombineMono, b.MeshCombineMono)", "true"},
      {"return rawequal(ships.transform:GetChild(0):GetComponent(typeof(MeshCombineMono)), a.MeshCombineMono)",
       "true"},
      {"return a.MeshCombineMono.SkinnedMeshRenderer.sharedMesh.vertexCount", "8"},
      {"return tostring(a.MeshRenderer.enabled) .. ' ' .. tostring(b.MeshRenderer.enabled)", "false false"},
      {"return #engine.Object.FindObjectsOfType(typeof(MeshCombineEntity))", "2"},
  });
  Do("ships:GetComponent('CombineInstanceShipsManager').enabled = false");
  Frames(1);
  Check({"return tostring(a.MeshRenderer.enabled) .. ' ' .. tostring(b.MeshRenderer.enabled)", "true true"});
}

}  // namespace
}  // namespace kvl::test
