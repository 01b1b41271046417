// Interface content built by game scripts: the host's widgets and localisation hooks
// added, found and driven from Lua in the host's main state.
#include <gmock/gmock.h>

#include <string>

#include "platform/engine/Animation.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/standin_ui/Widgets.h"
#include "support/GameScript.h"

namespace kvl::test {
namespace {

class UiFromLua : public GameScriptTest {
 protected:
  void SetUp() override {
    GameScriptTest::SetUp();
    engine::Screen::SetResolution(1136, 640);
    Do(R"(
      V3 = engine.Vector3.New V2 = engine.Vector2.New
      canvas = GameObject.New('Canvas', typeof(engine.RectTransform), typeof(engine.Canvas),
                              typeof(engine.UI.CanvasScaler), typeof(engine.UI.GraphicRaycaster))
      canvas.transform.position = V3(568, 320, 0)
      canvas.transform.sizeDelta = V2(1136, 640)
      -- An interface element under the canvas, centred at (x, y).
      function Element(name, x, y, w, h, ...)
        local go = GameObject.New(name, typeof(engine.RectTransform), ...)
        go.transform:SetParent(canvas.transform, false)
        go.transform.position = V3(x, y, 0)
        go.transform.sizeDelta = V2(w, h)
        return go
      end
    )");
  }
  // A press and a release at (x, y), injected by the script, one frame each.
  void Click(int x, int y) {
    Do("engine.Input.InjectMousePosition(V3(" + std::to_string(x) + ", " + std::to_string(y) +
       ", 0)) engine.Input.InjectMouseButton(0, true)");
    Frames(1);
    Do("engine.Input.InjectMouseButton(0, false)");
    Frames(1);
  }
};

// A button made by a script clicks under the pointer; a ButtonJx switched off does not.
TEST_F(UiFromLua, ButtonsClickUnderThePointerWhileInteractable) {
  Do(R"(
    GameObject.New('EventSystem', typeof(EventSystem))
    clicks = {}
    ok = Element('Ok', 100, 100, 80, 40, typeof(engine.UI.Image), typeof(engine.UI.Button)):GetComponent('Button')
    ok.onClick:AddListener(function() clicks[#clicks + 1] = 'ok' end)
    jx = Element('Jx', 300, 100, 80, 40, typeof(engine.UI.Image), typeof(engine.UI.ButtonJx)):GetComponent(typeof(engine.UI.ButtonJx))
    jx.onClick:AddListener(function() clicks[#clicks + 1] = 'jx' end)
  )");
  CheckAll({
      {"return getmetatable(ok) == engine.UI.Button and getmetatable(jx) == engine.UI.ButtonJx", "true"},
      {"return rawequal(jx.gameObject:GetComponent(typeof(engine.UI.Button)), jx)", "true"},
  });
  Click(100, 100);
  Click(300, 100);
  Do("jx.interactable = false");
  Click(300, 100);
  Click(500, 500);
  Check({"return table.concat(clicks, ' ') .. ' ' .. tostring(jx:IsInteractable())", "ok jx false"});
}

// An empty raycast target takes pointer hits without drawing: the pointer is over the
// interface there and nowhere else.
TEST_F(UiFromLua, EmptyRaycastTargetsCountAsInterface) {
  Do("hit = Element('Hit', 200, 200, 100, 100, typeof(engine.UI.Empty4Raycast))");
  CheckAll({
      {"return GameUtil.IsPointerOverUIObject(V2(200, 200))", "true"},
      {"return GameUtil.IsPointerOverUIObject(V2(400, 200))", "false"},
      {"hit:GetComponent('Empty4Raycast').raycastTarget = false return GameUtil.IsPointerOverUIObject(V2(200, 200))",
       "false"},
  });
}

// The clip control hands its subtree's images and texts a clip material with the
// rectangle, and takes it back.
TEST_F(UiFromLua, MaskControlClipsTheImagesAndTextsOfItsSubtree) {
  Do(R"(
    engine.Shader.Register('UIMaskChild')
    local content = Element('Content', 568, 320, 400, 300)
    local icon = Element('Icon', 568, 320, 50, 50, typeof(engine.UI.Image))
    icon.transform:SetParent(content.transform, true)
    local label = Element('Label', 568, 300, 100, 20, typeof(engine.UI.Text))
    label.transform:SetParent(content.transform, true)
    image, text = icon:GetComponent('Image'), label:GetComponent('Text')
    mask = Element('Mask', 568, 320, 200, 100, typeof(MaskControl)):GetComponent(typeof(MaskControl))
    mask.dirTransform = content.transform
    mask:Initialized()
    mask:DetectionParentAllChild()
  )");
  CheckAll({
      {"return image.material ~= nil and rawequal(image.material, text.material)", "true"},
      {"return image.material.shader.name", "UIMaskChild"},
      {"return tostring(image.material:GetVector('_ClipPos')) == tostring(mask.clipPos)", "true"},
      {"return mask.w .. ' ' .. mask.h", "200 100"},
      {"mask:ClearAllChildMaterial(mask.dirTransform.gameObject) return image.material == nil and text.material == nil",
       "true"},
      {"local m = GameObject.New('Plain', typeof(MaskControl)):GetComponent('MaskControl') m:Initialized()",
       "~RectTransform"},
  });
}

// The health bar drives the fill of its sprite renderer's own material.
TEST_F(UiFromLua, HealthBarFillsItsSpriteMaterial) {
  Do(R"(
    local bar = GameObject.New('Hp', typeof(engine.SpriteRenderer), typeof(HpHleper))
    renderer = bar:GetComponent('SpriteRenderer')
    shared = engine.Material.New(engine.Shader.Register('UI/Hp'))
    renderer.sharedMaterial = shared
    hp = bar:GetComponent(typeof(HpHleper))
    hp:Initialized()
    hp:SetFillAmount(0.25)
  )");
  CheckAll({
      {"return hp.material:GetFloat('_FillAmount')", "0.25"},
      {"return rawequal(hp.material, renderer.material) and hp.material ~= shared", "true"},
      {"return shared:HasProperty('_FillAmount')", "false"},
      {"return GameObject.New('Bare', typeof(HpHleper)):GetComponent('HpHleper'):Initialized()", "~SpriteRenderer"},
  });
}

// Localised sprites are asked of the scripts when the helper starts, unless the language
// is the one the content is written in.
TEST_F(UiFromLua, ImageLocalisationAsksTheScriptsAtStart) {
  Do(R"(
    lan, asked = 'En', {}
    function GetLan() return lan end
    function ChangeImageSpriteLan(tf, path, n) asked[#asked + 1] = {tf = tf, path = path, n = n} end
    function Localised(name)
      local go = Element(name, 100, 100, 10, 10, typeof(engine.UI.Image), typeof(MultilanguageImageHelper))
      local helper = go:GetComponent(typeof(MultilanguageImageHelper))
      helper.image = go:GetComponent('Image')
      helper.imagePath = 'ui/' .. name
      return go
    end
    flag = Localised('flag')
  )");
  Frames(1);
  Do("lan = 'Zh_cn' Localised('other')");
  Frames(1);
  CheckAll({
      {"return #asked .. ' ' .. asked[1].path .. ' ' .. asked[1].n", "1 ui/flag 0"},
      {"return rawequal(asked[1].tf, flag.transform)", "true"},
      // The helper is found as its base; the last start met the content's own language.
      {"return tostring(flag:GetComponent(typeof(MultilanguageBase)).isNeedTranslate)", "false"},
  });
}

// Typed characters the fonts cannot show are kept out of a field that carries the filter.
TEST_F(UiFromLua, EmojiFilterGuardsItsInputField) {
  Do(R"(
    field = Element('Name', 100, 100, 200, 30, typeof(engine.UI.InputField), typeof(InputEmojiFliterScript))
    filter = field:GetComponent(typeof(InputEmojiFliterScript))
    filter:AddFliterPattern('x')
  )");
  CheckAll({
      {"return rawequal(filter.input, field:GetComponent('InputField'))", "true"},
      {"return #filter.patterns > 1", "true"},
  });
  auto input = engine::GameObject::Find("Canvas/Name")->GetComponent<engine::ui::InputField>();
  ASSERT_NE(input, nullptr) << "scripts get the engine's typing field";
  input->Insert("a\xF0\x9F\x98\x80xb");
  Check({"return field:GetComponent('InputField').text", "ab"});
}

// A legacy animation starts at the time the scene asks for.
TEST_F(UiFromLua, AnimationStartsAtItsGivenTime) {
  Do(R"(
    local go = GameObject.New('Wave', typeof(engine.Animation))
    local clip = engine.AnimationClip.New()
    clip.length = 2
    go:GetComponent('Animation'):AddClip(clip, 'wave')
    local start = go:AddComponent(typeof(AnimationStartTime))
    start.AnimationName, start.StartTime = 'wave', 0.75
  )");
  Frames(1);
  auto animation = engine::GameObject::Find("Wave")->GetComponent<engine::Animation>();
  ASSERT_NE(animation->GetState("wave"), nullptr);
  EXPECT_FLOAT_EQ(animation->GetState("wave")->time, 0.75f);
}

}  // namespace
}  // namespace kvl::test
