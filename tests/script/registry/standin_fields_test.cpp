// The engine values scripts make and set to build scene content themselves: textures,
// sprites, materials, meshes, renderers and injected input.
#include <gmock/gmock.h>

#include "platform/engine/Input.h"
#include "support/SceneScript.h"

namespace kvl::test {
namespace {

// Input is reached through static calls and outlives a fixture, so it is reset on both sides of a
// test.
class StandInFieldsTest : public SceneScriptTest {
 protected:
  StandInFieldsTest() {
    engine::Input::ResetInput();
    // V3 and V2 are globals of the test's state, short names that the chunks below rely on.
    Do("V3 = engine.Vector3.New V2 = engine.Vector2.New");
  }
  // Touches, axes or buttons a test injected would otherwise still be there for the next test in
  // the process.
  ~StandInFieldsTest() override { engine::Input::ResetInput(); }
};

TEST_F(StandInFieldsTest, TexturesSpritesAndMaterials) {
  // The material is built from the registered shader, so the shader comes first. The 2 is the pass
  // count read back below, and _Strength is the value the copy test compares against.
  Do(R"(
    tex = engine.Texture2D.New(8, 4)
    shader = engine.Shader.Register('Sea/Water', 2)
    mat = engine.Material.New(shader)
    mat:SetFloat('_Strength', 0.5)
  )");
  // Without a rect the sprite covers the whole 8x4 texture; a width of 20 goes past 8 and is
  // refused. rawequal demands the same Lua object, so a second wrapper for the same shader or
  // texture would fail here.
  CheckAll({
      {"local s = engine.Sprite.Create(tex) return s.rect.width .. 'x' .. s.rect.height", "8x4"},
      {"local s = engine.Sprite.Create(tex, engine.Rect.New(0, 0, 2, 2)) return s.rect.width", "2"},
      {"return engine.Sprite.Create(tex, engine.Rect.New(0, 0, 20, 2))", "~rect lies outside its 8x4 texture"},
      {"return engine.Sprite.Create(nil)", "~the texture is nil"},
      {"local i = GameObject.New('i', typeof(engine.UI.Image)):GetComponent('Image') "
       "i.sprite = engine.Sprite.Create(tex) return i.sprite.texture == tex",
       "true"},
      {"return rawequal(engine.Shader.Find('Sea/Water'), shader) and shader.passCount", "2"},
      // A copy keeps the values and goes its own way.
      {"local c = engine.Material.New(mat) c:SetFloat('_Strength', 1) return mat:GetFloat('_Strength') .. ' ' .. "
       "c:GetFloat('_Strength') .. ' ' .. c.name",
       "0.5 1 Sea/Water (Instance)"},
      {"local rt = engine.RenderTexture.New(64, 32, 16) mat:SetTexture('_Reflection', rt) "
       "return rawequal(mat:GetTexture('_Reflection'), rt) and rt.depth",
       "16"},
      {"mat:SetTexture('_MainTex', tex) return rawequal(mat.mainTexture, tex)", "true"},
      {"return engine.Material.New(nil)", "~shader"},
      {"return engine.RenderTexture.New(0, 32, 16)", "~size 0 is outside 1..16384"},
  });
}

TEST_F(StandInFieldsTest, MeshesAndRenderers) {
  // Vertices are set before triangles because the triangle indices are checked against the vertex
  // count. Indices count from 0, so three vertices allow 0..2.
  Do(R"(
    mesh = engine.Mesh.New('hull')
    mesh.vertices = {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)}
    mesh.triangles = {0, 1, 2}
    mesh.uv = {V2(0, 0), V2(1, 0), V2(0, 1)}
    go = GameObject.New('ship', typeof(engine.MeshFilter), typeof(engine.SkinnedMeshRenderer))
    skin = go:GetComponent('SkinnedMeshRenderer')
    skin.sharedMesh = mesh
    skin.sharedMaterial = engine.Material.New(engine.Shader.Register('Ship/Hull'))
  )");
  // The mesh guards both directions: index 7 has no vertex, and cutting the vertices to one would
  // strand triangles that use three. The bounds row adds the transform's position (5, 0, 0) to a
  // local centre of zero, giving (5, 0, 0).
  CheckAll({
      {"return #mesh.triangles .. ' ' .. #mesh.uv .. ' ' .. mesh.vertexCount", "3 3 3"},
      {"mesh.triangles = {0, 1, 7}", "~triangle index 7 outside 0..2"},
      {"mesh.vertices = {V3(0, 0, 0)} return #mesh.uv", "~fewer than the triangles use (3)"},
      {"skin.bones = {go.transform} return rawequal(skin.bones[1], go.transform)", "true"},
      // The renderer's own material is made once and kept in its slot.
      {"local own = skin.material return rawequal(own, skin.material) and rawequal(own, skin.sharedMaterial)",
       "true"},
      {"skin.localBounds = engine.Bounds.New(V3(0, 0, 0), V3(2, 2, 2)) go.transform.position = V3(5, 0, 0) "
       "return tostring(skin.bounds.center)",
       "(5.00, 0.00, 0.00)"},
      {"local c = GameObject.New('c', typeof(Camera)):GetComponent('Camera') c.depthTextureMode = 1 "
       "return c.depthTextureMode",
       "1"},
  });
}

// What a frame changes differs by kind: the axis falls back to 0 and the touch goes from Began to
// Stationary, but the touch itself and the held button remain.
TEST_F(StandInFieldsTest, InjectedInputLastsOneFrame) {
  Do(R"(
    local t = engine.Touch.New()
    t.fingerId, t.position, t.phase = 3, V2(5, 6), engine.TouchPhase.Began
    engine.Input.InjectTouches({t})
    engine.Input.InjectAxis('Mouse ScrollWheel', 0.5)
    engine.Input.InjectMouseButton(1, true)
  )");
  // These reads belong to the frame of the injection, before Frames(1). The two refused calls must
  // also leave the injected state alone, because touch 0 and button 1 are read again after the
  // frame.
  CheckAll({
      {"local t = engine.Input.GetTouch(0) return engine.Input.touchCount .. ' ' .. t.fingerId .. ' ' .. "
       "tostring(t.phase == engine.TouchPhase.Began)",
       "1 3 true"},
      {"return engine.Input.GetAxis('Mouse ScrollWheel') .. ' ' .. tostring(engine.Input.GetMouseButtonDown(1))",
       "0.5 true"},
      {"engine.Input.InjectTouches({1})", "~Touch"},
      {"engine.Input.InjectMouseButton(5, true)", "~mouse button 5"},
  });
  Frames(1);
  // ResetInput stays last, as it removes the touch that the first row reads.
  CheckAll({
      {"return tostring(engine.Input.GetTouch(0).phase == engine.TouchPhase.Stationary)", "true"},
      {"return engine.Input.GetAxis('Mouse ScrollWheel') .. ' ' .. tostring(engine.Input.GetMouseButton(1))",
       "0 true"},
      {"engine.Input.ResetInput() return engine.Input.touchCount", "0"},
  });
}

}  // namespace
}  // namespace kvl::test
