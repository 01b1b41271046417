// The script bindings of the interface classes and GameUtil's right-to-left members,
// driven from Lua in a real state.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/GameUtilWrap.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/Material.h"
#include "platform/engine/Player.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/RtlLayoutTargets.h"
#include "platform/engine/standin/Components.h"
#include "platform/engine/standin_ui/GraphicExtras.h"
#include "platform/engine/standin_ui/Widgets.h"
#include "platform/lua/bind_support.h"
#include "ui/AnimationStartTimeWrap.h"
#include "ui/ButtonJx.h"
#include "ui/ButtonJxWrap.h"
#include "ui/Empty4Raycast.h"
#include "ui/Empty4RaycastWrap.h"
#include "ui/GameUtilRtlWrap.h"
#include "ui/HpHleperWrap.h"
#include "ui/InputEmojiFliterScript.h"
#include "ui/InputEmojiFliterScriptWrap.h"
#include "ui/MaskControl.h"
#include "ui/MaskControlWrap.h"
#include "ui/MultilanguageBaseWrap.h"
#include "ui/MultilanguageImageHelper.h"
#include "ui/MultilanguageImageHelperWrap.h"
#include "ui/AnimationStartTime.h"
#include "ui/HpHleper.h"
#include "ui/ScrollRectJx.h"
#include "ui/ScrollRectJxWrap.h"

namespace kvl {
namespace {

using lua::test::Case;
using test::StubClass;

// Registers the wrappers under test in a real Lua state beside stub engine classes. The stubs give
// scripts a type name but no members, so what a call did to an engine object is checked natively
// after the Lua rows.
class UiBindings : public lua::test::BindTest {
 protected:
  UiBindings() : player(engine::PlayerOptions{.virtualClock = true}) {
    // This comes before GameUtilWrap::Register below, so that the right-to-left members are known
    // when GameUtil is registered.
    GameUtilRtlWrap::Install();
    // The stubs go first, because the wrappers after them use these types as bases, fields and
    // arguments.
    Global([this](lua::Registrar& r) {
      StubClass<engine::GameObject>(r, "GameObject");
      StubClass<engine::Transform>(r, "Transform");
      StubClass<engine::Material>(r, "Material");
      StubClass<engine::Text>(r, "Text");
      StubClass<engine::Image>(r, "Image");
      StubClass<engine::Slider>(r, "Slider");
      StubClass<engine::standin::InputField>(r, "InputField");
      StubClass<engine::standin::Button>(r, "Button");
      StubClass<engine::standin::ScrollRect>(r, "ScrollRect");
      StubClass<engine::standin::MaskableGraphic>(r, "MaskableGraphic");
      GameUtilWrap::Register(*state);
      MultilanguageBaseWrap::Register(*state);
      MultilanguageImageHelperWrap::Register(*state);
      MaskControlWrap::Register(*state);
      HpHleperWrap::Register(*state);
      InputEmojiFliterScriptWrap::Register(*state);
      AnimationStartTimeWrap::Register(*state);
      ButtonJxWrap::Register(*state);
      ScrollRectJxWrap::Register(*state);
      Empty4RaycastWrap::Register(*state);
    });
  }
  // rtlMembers is static and would otherwise stay set for tests that come after this fixture.
  ~UiBindings() override { GameUtilWrap::rtlMembers = nullptr; }

  // Valid only for objects made with CreateUI, whose transform is a RectTransform.
  static engine::RectTransform& Rect(engine::GameObject& go) { return static_cast<engine::RectTransform&>(go.transform()); }

  engine::Player player;
};

TEST_F(UiBindings, MaskControlAndHpHleperFromLua) {
  // The mask builds its clip material from the shader of this name, so it is registered before
  // Initialized runs.
  engine::Shader::Register("UIMaskChild");
  auto go = engine::GameObject::CreateUI("Mask");
  // At (568, 320) the rectangle sits in the middle of a 1136 x 640 view. Its left edge is then 100
  // left of the centre and its top 50 above it, which agrees with the -100 and 50 expected of
  // clipPos.
  Rect(*go).set_sizeDelta({200, 100});
  Rect(*go).set_position({568, 320, 0});
  SetGlobal("M", go->AddComponent<MaskControl>());
  SetGlobal("G", go);
  SetGlobal("T", go->transform_ptr());
  auto bar = engine::GameObject::Create("Bar");
  auto renderer = bar->AddComponent<engine::standin::SpriteRenderer>();
  // The bar needs a material on its renderer before H:Initialized() takes one for the fill.
  engine::ui::SetSharedMaterial(*renderer, std::make_shared<engine::Material>(engine::Shader::Register("Bar")));
  SetGlobal("H", bar->AddComponent<HpHleper>());
  // The rows run in order on the same objects. SetClipThreshold raises until the row that sets
  // dirTransform and calls Initialized, and then the same call gives nil, as it returns nothing.
  // The count in an overload error includes the object before the colon: three numbers and M make
  // 4. An expected error needs to hold only part of the message.
  ExpectAll({
      {"M:SetClipThreshold(1, 2, 3, 4)", "error: null reference"},
      {"M:Initialized()", "error: null reference: dirTransform"},
      {"(function() M.dirTransform = T M:Initialized() return M.clipPos.x .. ',' .. M.clipPos.w end)()", "-100,50"},
      {"M.w .. 'x' .. M.h .. ' ' .. M.vieW .. 'x' .. M.vieH .. ' ' .. M.posX .. ',' .. M.posY", "200x100 1136x640 568,320"},
      {"(function() M.posX = 7 M.vieH = 2 return M.posX + M.vieH end)()", "9"},
      {"(function() M.clipPos = Vector4.New(1, 2, 3, 4) return M.clipPos.z end)()", "3"},
      {"M:SetClipThreshold(1, 2, 3, 4)", "nil"},
      {"M:SetClipThreshold(1, 2, 3)", "error: no overload for method takes '4' arguments"},
      {"M:DetectionParentAllChild()", "nil"},
      {"M:ClearAllChildMaterial(G)", "nil"},
      {"M:ClearAllChildMaterial(nil)", "error: null reference: parent"},
      {"M:ClearAllChildMaterial(T)", "error: GameObject expected, got Transform"},
      {"MaskControl.__eq(M, M)", "true"},
      {"tostring(M)", "Mask (MaskControl)"},
      {"H:SetFillAmount(0.5)", "error: null reference: material"},
      {"H.material", "nil"},
      {"(function() H:Initialized() H:SetFillAmount(0.25) return H.material ~= nil end)()", "true"},
      {"(function() H.material = nil return H.material end)()", "nil"},
      {"H:SetFillAmount('x')", "error: number expected, got string"},
  });
  // Read natively, as the rows never see the material. The call with three numbers raised without
  // changing the threshold, and ClearAllChildMaterial left the mask's own material in place.
  EXPECT_EQ(go->GetComponent<MaskControl>()->childMat()->GetVector("_ClipThreshold"), (engine::Vector4{1, 2, 3, 4}));
}

TEST_F(UiBindings, ComponentFieldsReadAndWrite) {
  auto go = engine::GameObject::CreateUI("Field");
  // The typing field is added before the filter, which finds it on its own object: no row assigns
  // I.input before it is first read, and no frame is run.
  auto field = go->AddComponent<engine::ui::InputField>();
  SetGlobal("I", go->AddComponent<InputEmojiFliterScript>());
  auto anim = go->AddComponent<AnimationStartTime>();
  SetGlobal("A", anim);
  auto flag = go->AddComponent<MultilanguageImageHelper>();
  SetGlobal("L", flag);
  SetGlobal("IMG", go->AddComponent<engine::Image>());
  // Handed over as the base type, since that is the one the Button stub is registered for.
  SetGlobal("BTN", std::static_pointer_cast<engine::standin::Button>(go->AddComponent<engine::ui::Button>()));
  // The filter starts with four patterns, so the added one is the fifth, and its line feed is
  // dropped: "x", a line feed and "y" become "xy". Assigning a table replaces the whole list.
  // Statements are wrapped in a function that is called at once, because each row must be a single
  // expression.
  ExpectAll({
      {"#I.patterns", "4"},
      {"I.patterns[1] .. I.patterns[4]", "\\p{Cs}[\u2702-\u27B0]"},
      {"(function() I:AddFliterPattern('x\\ny') return I.patterns[5] end)()", "xy"},
      {"(function() I.patterns = {'a', 'b'} return #I.patterns end)()", "2"},
      {"I:AddFliterPattern()", "error: no overload"},
      {"tostring(I.input)", "Field (InputField)"},
      {"(function() I.input = nil return I.input end)()", "nil"},
      {"(function() A.AnimationName = 'Idle' A.StartTime = 0.5 return A.AnimationName .. A.StartTime end)()", "Idle0.5"},
      {"(function() A.StartTime = 'x' end)()", "error: number expected, got string"},
      {"(function() L.imagePath = 'i' L.highlightPath = 'h' L.pressedPath = 'p' L.disablePath = 'd' "
       "return L.imagePath .. L.highlightPath .. L.pressedPath .. L.disablePath end)()", "ihpd"},
      {"(function() L.image = IMG L.button = BTN return rawequal(L.image, IMG) and rawequal(L.button, BTN) end)()", "true"},
      {"(function() L.image = BTN end)()", "error: Image expected, got Button"},
      {"(function() MultilanguageImageHelper.funcChangeImageSpriteLan = print "
       "return MultilanguageImageHelper.funcChangeImageSpriteLan == print end)()", "true"},
      {"(function() MultilanguageImageHelper.funcChangeButtonSpritesLan = print "
       "return MultilanguageImageHelper.funcChangeButtonSpritesLan == print end)()", "true"},
      {"L.isNeedTranslate", "false"},  // a static of the script base, through the object
      {"MultilanguageBase.IsNeedTranslate", "false"},
      {"MultilanguageImageHelper.New", "error: "},
  });
  // The failed assignments left no mark: a string for StartTime or a Button for the image raises
  // and keeps the earlier value. The image is the same object, not a copy.
  EXPECT_EQ(anim->AnimationName, "Idle");
  EXPECT_EQ(flag->image, go->GetComponent<engine::Image>());
  EXPECT_EQ(go->GetComponent<InputEmojiFliterScript>()->patterns, (std::vector<std::string>{"a", "b"}));
  (void)field;
}

TEST_F(UiBindings, EngineUiWidgetsFromLua) {
  auto go = engine::GameObject::CreateUI("Ok");
  // The object stays inactive until both text transforms are set, so that the button finds them
  // when it first runs.
  go->SetActive(false);
  auto button = go->AddComponent<ButtonJx>();
  auto on = engine::GameObject::CreateUI("On"), off = engine::GameObject::CreateUI("Off");
  button->m_Interactable1TextTF = on->transform_ptr();
  button->m_Interactable0TextTF = off->transform_ptr();
  go->SetActive(true);
  SetGlobal("B", button);
  SetGlobal("S", engine::GameObject::CreateUI("List")->AddComponent<ScrollRectJx>());
  SetGlobal("E", engine::GameObject::CreateUI("Hit")->AddComponent<Empty4Raycast>());
  ExpectAll({
      {"B.interactable", "true"},
      {"(function() B.interactable = false return B.interactable end)()", "false"},
      {"(function() B.interactable = nil end)()", "error: boolean expected, got nil"},
      {"tostring(B)", "Ok (ButtonJx)"},
      {"ButtonJx.__eq(B, B)", "true"},
      {"tostring(S)", "List (ScrollRectJx)"},
      {"ScrollRectJx.__eq(S, E)", "false"},
      {"tostring(E)", "Hit (Empty4Raycast)"},
      {"S.content", "error: content"},  // the scroll view's members are the engine binding's
  });
  // Switching the button off hides one label by scaling it to zero and shows the other at full
  // size. The later assignment of nil raised, so the button is still off here.
  EXPECT_EQ(on->transform().localScale(), engine::Vector3::zero());
  EXPECT_EQ(off->transform().localScale(), engine::Vector3::one());
  engine::Object::DestroyImmediate(go);
  // The global still holds the destroyed button, and the engine's equality counts it as nil. The
  // metamethod is called by name because Lua does not use it for == between values of different
  // types.
  Expect("ButtonJx.__eq(B, nil)", "true");
}

// The members are called as plain functions of GameUtil, so the counts in the overload errors
// cover just the arguments, with no object added.
TEST_F(UiBindings, GameUtilRightToLeftMembers) {
  auto go = engine::GameObject::CreateUI("Label");
  auto text = go->AddComponent<engine::Text>();
  text->alignment = engine::TextAnchor::LowerRight;
  text->text = "plain";
  SetGlobal("T", text);
  auto slider = engine::GameObject::CreateUI("Slider")->AddComponent<engine::Slider>();
  SetGlobal("SL", slider);
  auto image = engine::GameObject::CreateUI("Fill")->AddComponent<engine::FilledImage>();
  image->type = engine::Image::Type::Filled;
  image->fillMethod = engine::FilledImage::FillMethod::Horizontal;
  // Scripts know the object only as an Image, the registered stub. The fix has to find out for
  // itself that it is a FilledImage with an origin to turn.
  SetGlobal("IM", std::static_pointer_cast<engine::Image>(image));
  // The first four rows do the work that is checked natively at the end. An empty string is a
  // valid input and comes back empty, while nil raises. The number of arguments is checked before
  // their types: two Texts for the image fill give the overload error, not a type error.
  ExpectAll({
      {"GameUtil.ArabicFix(T)", "nil"},
      {"GameUtil.ArabicFix_Slider(SL)", "nil"},
      {"GameUtil.ArabicFix_ImageFill(IM)", "nil"},
      {"GameUtil.ArabicTextFix(T)", "nil"},
      {"T.text", "error: "},  // the stub Text has no members: the text is checked natively
      {"GameUtil.ArabicFixerSupportFix_String('abc,123')", "abc,123"},
      {"GameUtil.ArabicFixerSupportFix_String('')", ""},
      {"GameUtil.ArabicFixerSupportFix_String('سلام') == 'سلام'", "false"},  // shaped
      {"GameUtil.ArabicFixerSupportFix_String(nil)", "error: Value cannot be null"},
      {"GameUtil.ArabicFixerSupportFix_String({})", "error: string expected"},
      {"GameUtil.ArabicFix(nil)", "error: Value cannot be null"},
      {"GameUtil.ArabicFix(SL)", "error: Text expected, got Slider"},
      {"GameUtil.ArabicFix()", "error: no overload for method takes '0' arguments"},
      {"GameUtil.ArabicFix_Slider(T)", "error: Slider expected, got Text"},
      {"GameUtil.ArabicFix_ImageFill(T, T)", "error: no overload for method takes '2' arguments"},
  });
  // The failing rows raised without touching these objects, so the values are those left by the
  // first rows. LowerRight became LowerLeft, and the text without Arabic kept its wording.
  EXPECT_EQ(text->alignment, engine::TextAnchor::LowerLeft);
  EXPECT_EQ(text->text, "plain");
  EXPECT_EQ(slider->direction, engine::Slider::Direction::RightToLeft);
  EXPECT_EQ(image->fillOrigin, static_cast<int>(engine::FilledImage::OriginHorizontal::Right));
}

}  // namespace
}  // namespace kvl
