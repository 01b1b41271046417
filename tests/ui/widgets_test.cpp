// The interface widgets on a headless canvas: clip rectangles, panel sizes, the emoji
// filter, the button labels and scroll views under injected pointer input, the mesh
// builders and the one-shot components.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "WidgetTestUtil.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/Material.h"
#include "platform/engine/Screen.h"
#include "platform/engine/standin/Components.h"
#include "platform/engine/standin_ui/GraphicExtras.h"
#include "platform/engine/standin_ui/UiMesh.h"
#include "platform/engine/standin_ui/Widgets.h"
#include "ui/AnimationStartTime.h"
#include "ui/ButtonImage.h"
#include "ui/ButtonJx.h"
#include "ui/DebugUILine.h"
#include "ui/Empty4Raycast.h"
#include "ui/Gradient.h"
#include "ui/HpHleper.h"
#include "ui/InputEmojiFliterScript.h"
#include "ui/MaskControl.h"
#include "ui/NullReference.h"
#include "ui/ScrollRectJx.h"
#include "ui/SetPanelSize.h"
#include "ui/TextJx.h"

namespace kvl::test {
namespace {

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;
using ::testing::HasSubstr;

// Every component position is in screen pixels, while the expected clip is in reference units
// around the screen's centre. In the 1280x640 case the centre x is (740 - 640) * 640 / 640 = 100,
// and half the 200 wide mask on each side gives 0 to 200. In the 1136x852 case y is (526 - 426) *
// 1136 / 1136 = 100, giving 50 to 150.
TEST_F(WidgetTest, MaskControlClipsToItsRectangleInReferenceUnits) {
  struct Case {
    int W, H;
    Vector2 centre;  // the component's position (its pivot is its centre)
    Vector4 clip;
  } cases[] = {
      {1136, 640, {568, 320}, {-100, -50, 100, 50}},
      // 2:1, the canvas follows the height: x from the screen's centre times 640 / H.
      {1280, 640, {740, 320}, {100 - 100, -50, 100 + 100, 50}},
      // 4:3, the canvas follows the width: y from the screen's centre times 1136 / W.
      {1136, 852, {568, 526}, {-100, 100 - 50, 100, 100 + 50}},
  };
  // Initialized builds the child material from this shader, so the registration has to come before
  // the loop.
  engine::Shader::Register("UIMaskChild");
  for (const Case& c : cases) {
    engine::Screen::SetResolution(c.W, c.H);
    auto go = Element("Mask", {0, 0}, {200, 100});
    Rect(*go).set_pivot({0.5f, 0.5f});
    Rect(*go).set_position({c.centre.x, c.centre.y, 0});
    auto child = Element("Child", {0, 0}, {10, 10});
    // The child must hang below the mask before Initialized runs, since that call hands the
    // material to the graphics it finds there.
    child->transform().SetParent(go->transform_ptr(), false);
    auto image = child->AddComponent<engine::Image>();
    auto text = child->AddComponent<engine::Text>();
    auto mask = go->AddComponent<MaskControl>();
    // The rectangle is measured from dirTransform and not from the mask's own object, so it has to
    // be set even when both are the same.
    mask->dirTransform = go->transform_ptr();

    mask->Initialized();
    EXPECT_EQ(mask->clipPos, c.clip) << c.W << "x" << c.H;
    EXPECT_EQ(mask->vieW, c.W);
    EXPECT_EQ(mask->w, 200);
    ASSERT_TRUE(mask->childMat());
    EXPECT_EQ(mask->childMat()->GetVector("_ClipPos"), c.clip);
    EXPECT_EQ(engine::ui::GetMaterial(*image), mask->childMat());
    EXPECT_EQ(engine::ui::GetMaterial(*text), mask->childMat());

    mask->SetClipThreshold(1, 2, 3, 4);
    EXPECT_EQ(mask->childMat()->GetVector("_ClipThreshold"), (Vector4{1, 2, 3, 4}));
    auto first = mask->childMat();
    // Clearing detaches the material from the child graphics only. The mask still holds its own
    // reference, which is what the comparison with first checks.
    mask->ClearAllChildMaterial(go);
    EXPECT_EQ(engine::ui::GetMaterial(*image), nullptr);
    EXPECT_EQ(mask->childMat(), first);  // kept for a later DetectionParentAllChild
    mask->Initialized();
    EXPECT_NE(mask->childMat(), first);  // a new material each time
  }
}

// Each expectation removes one obstacle and meets the next. Before Initialized there is no child
// material for a threshold to go to, and with the shader registered the unset dirTransform still
// stops the call.
TEST_F(WidgetTest, MaskControlFailsWithoutWhatItNeeds) {
  auto go = Element("Mask", {0, 0}, {200, 100});
  auto mask = go->AddComponent<MaskControl>();
  EXPECT_THROW(mask->SetClipThreshold(0, 0, 0, 0), NullReference);
  EXPECT_THROW(mask->Initialized(), NullReference);  // no shader registered
  engine::Shader::Register("UIMaskChild");
  EXPECT_THROW(mask->Initialized(), NullReference);  // no dirTransform
  EXPECT_THROW(mask->ClearAllChildMaterial(nullptr), NullReference);
}

// In the third case the screen is 2400 px wide and its safe area 2280. The panel gets 2304 px,
// between the two, which at 640 units for 1080 px is about 1365.33 units, and its height becomes
// the full 640. Where the safe width equals the screen width the ratio is 1 and the authored
// 300x200 stays.
TEST_F(WidgetTest, SetPanelSizeReachesIntoTheUnsafeMargin) {
  struct Case {
    int W, H;
    float safeWidth;
    Vector2 size;
  } cases[] = {
      {1136, 640, 1136, {300, 200}},  // ratio 1: unchanged
      {1000, 640, 1000, {300, 200}},  // narrower: unchanged
      {2400, 1080, 2280, {2304.0f * 640 / 1080, 640}},
  };
  for (const Case& c : cases) {
    engine::Screen::SetResolution(c.W, c.H);
    engine::Screen::set_safeArea({0, 0, c.safeWidth, static_cast<float>(c.H)});
    auto go = Element("Panel", {0, 0}, {300, 200});
    go->AddComponent<SetPanelSize>();
    player.RunFrame();
    EXPECT_NEAR(Rect(*go).sizeDelta().x, c.size.x, 0.01) << c.W;
    EXPECT_EQ(Rect(*go).sizeDelta().y, c.size.y) << c.W;
  }
  // An object from GameObject::Create has no RectTransform, unlike one from Element. The failure
  // turns up in errors instead of leaving RunFrame as an exception.
  engine::GameObject::Create("Plain")->AddComponent<SetPanelSize>();
  player.RunFrame();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("null reference: RectTransform"));
}

class EmojiFilter : public WidgetTest {
 protected:
  EmojiFilter() {
    auto go = Element("Input", {0, 0}, {200, 40});
    // The field has to be added before the filter, because the filter looks for a field on its own
    // object and the tests read filter->input without running a frame first.
    field = go->AddComponent<engine::ui::InputField>();
    filter = go->AddComponent<InputEmojiFliterScript>();
  }
  // Emptying the field first means the result holds just what the filter let through of s, with
  // nothing left from the case before.
  std::string Typed(const std::string& s) {
    field->set_text("");
    field->Insert(s);
    return field->text();
  }
  std::shared_ptr<engine::ui::InputField> field;
  std::shared_ptr<InputEmojiFliterScript> filter;
};

TEST_F(EmojiFilter, RefusesEmojiPrivateUseUnassignedAndDingbats) {
  EXPECT_EQ(filter->input, field);
  EXPECT_EQ(filter->patterns, InputEmojiFliterScript::DefaultPatterns());
  // Each pair is the typed text and what the field keeps. The Arabic, Chinese and Japanese rows
  // make sure that the filter does not simply refuse everything outside ASCII.
  const std::pair<const char*, const char*> cases[] = {
      {"Latin 123 !?", "Latin 123 !?"},
      {"مرحبا", "مرحبا"},
      {"中文かな", "中文かな"},
      {"a😀b", "ab"},           // both halves of the surrogate pair refused
      {"\u2702x\u27B0", "x"},   // the dingbat range, both ends
      {"\u2701\u27B1", "\u2701\u27B1"},  // just outside it
      {"\uE000", ""},           // private use
      {"\u0378", ""},           // unassigned
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(Typed(in), out) << in;
}

// Patterns are consulted at the time of typing, so clearing the list lets an emoji through at once
// and an added pattern works on the next insert.
TEST_F(EmojiFilter, PatternsAreTheScriptsToChange) {
  filter->patterns.clear();
  EXPECT_EQ(Typed("a😀"), "a😀");
  // With the line feed kept, the class would mean 'a' plus the whole range from line feed to 'c',
  // which also covers digits and capitals. Dropping it leaves the plain range a to c, so "abcd"
  // keeps only "d".
  filter->AddFliterPattern("[a\n-c]");  // line feeds are dropped
  EXPECT_EQ(filter->patterns.back(), "[a-c]");
  EXPECT_EQ(Typed("abcd"), "d");
}

// A pattern is compiled when a character reaches it, not when the list is assigned. The second
// insert checks that one failure does not cause the bad pattern to be skipped afterwards.
TEST_F(EmojiFilter, InvalidPatternRaisesEachTimeItIsReached) {
  filter->patterns = {"("};
  EXPECT_THROW(field->Insert("x"), std::invalid_argument);
  EXPECT_THROW(field->Insert("y"), std::invalid_argument);
  // Patterns are tried in list order and the first match ends the search, so "x" is refused
  // without "(" being looked at.
  filter->patterns = {"x", "("};
  EXPECT_EQ(Typed("x"), "");  // refused before the bad pattern is reached
}

// The filter's edit handlers assign the text to the field they were called from. If that
// assignment raised the handlers again without end, this test would not return.
TEST_F(EmojiFilter, EditEventsWriteTheTextBackWithoutLooping) {
  field->set_text("abc");
  field->DeactivateInputField();
  EXPECT_EQ(field->text(), "abc");
  auto plain = Element("Plain", {0, 0}, {10, 10})->AddComponent<InputEmojiFliterScript>();
  EXPECT_EQ(plain->input, nullptr);  // no field: patterns only
  EXPECT_EQ(plain->patterns.size(), 4u);
}

class ButtonLabels : public WidgetTest {
 protected:
  std::shared_ptr<ButtonJx> Make(bool withLabels, bool interactable) {
    // The button is built inactive so that its state and both labels are in place before
    // SetActive(true) wakes it, since waking is when it chooses the label to show.
    auto go = Element("Button", {100, 100}, {100, 40}, false);
    go->AddComponent<engine::Image>();
    auto b = go->AddComponent<ButtonJx>();
    // The qualified name writes the engine's own member, which ButtonJx's interactable() hides.
    // Going through set_interactable would switch the labels here and spoil the test of what
    // creation does.
    b->engine::standin::Selectable::interactable = interactable;
    // The first label starts inactive and the second active, so a test can tell whether the button
    // activated the first one or left it alone.
    on = Element("On", {0, 0}, {10, 10}, false);
    off = Element("Off", {0, 0}, {10, 10});
    if (withLabels) {
      b->m_Interactable1TextTF = on->transform_ptr();
      b->m_Interactable0TextTF = off->transform_ptr();
    }
    b->onClick.AddListener([this] { ++clicks; });
    go->SetActive(true);
    return b;
  }
  Vector3 Scale(engine::GameObject& go) { return go.transform().localScale(); }
  std::shared_ptr<engine::GameObject> on, off;
  int clicks = 0;
};

// Labels are shown and hidden by scale, one or zero, and not by deactivating them. That is why the
// first label is expected to be active in both states, even when it is invisible.
TEST_F(ButtonLabels, CreationShowsTheLabelOfTheState) {
  for (bool state : {true, false}) {
    auto b = Make(true, state);
    EXPECT_TRUE(on->activeSelf());
    EXPECT_EQ(Scale(*on), state ? Vector3::one() : Vector3::zero());
    EXPECT_EQ(Scale(*off), state ? Vector3::zero() : Vector3::one());
  }
}

TEST_F(ButtonLabels, InteractableSwitchesLabelsAndClicks) {
  auto b = Make(true, true);
  Click({120, 110});
  EXPECT_EQ(clicks, 1);
  b->set_interactable(false);
  EXPECT_FALSE(b->interactable());
  EXPECT_EQ(Scale(*on), Vector3::zero());
  EXPECT_EQ(Scale(*off), Vector3::one());
  Click({120, 110});
  EXPECT_EQ(clicks, 1);
  // The engine button's own property leaves the labels alone.
  b->engine::standin::Selectable::interactable = true;
  EXPECT_EQ(Scale(*on), Vector3::zero());
  Click({120, 110});
  EXPECT_EQ(clicks, 2);
}

// Only one of the two label transforms is set, and only after the button woke. The switch needs
// both, so the label stays inactive at scale one while the state itself still changes.
TEST_F(ButtonLabels, WithoutBothLabelsOnlyTheStateChanges) {
  auto b = Make(false, true);
  b->m_Interactable1TextTF = on->transform_ptr();
  b->set_interactable(false);
  EXPECT_FALSE(b->interactable());
  EXPECT_FALSE(on->activeSelf());
  EXPECT_EQ(Scale(*on), Vector3::one());
  EXPECT_EQ(Scale(*off), Vector3::one());
}

// The y = 0 row shows that only a zero x scale stops the update. The content is 400 wide in a 200
// wide view and starts at the middle, so it has 100 units of travel either way and a drag to the
// left raises the normalized x.
TEST_F(WidgetTest, ScrollRectJxSkipsItsUpdateWhileFlatOnX) {
  struct Case {
    Vector3 scale;
    bool moves;
  } cases[] = {{{1, 1, 1}, true}, {{0, 1, 1}, false}, {{1, 0, 1}, true}};
  for (const Case& c : cases) {
    auto go = Element("Scroll", {100, 100}, {200, 200});
    go->AddComponent<engine::Image>();
    auto view = go->AddComponent<ScrollRectJx>();
    view->content = std::static_pointer_cast<engine::RectTransform>(Element("Content", {0, 0}, {400, 400})->transform_ptr());
    view->set_normalizedPosition({0.5f, 0.5f});
    // A drag of 40 px to the left across three frames, then the release.
    Mouse({200, 200}, true);
    Mouse({180, 200}, true);
    Mouse({160, 200}, true);
    Mouse({160, 200}, false);
    // The scale changes only after the drag, because a view flattened to zero width could not have
    // been hit by the pointer.
    go->transform().set_localScale(c.scale);
    // Without this check the row that expects no movement would also pass if the drag had never
    // arrived.
    EXPECT_NE(view->pendingDrag().x, 0) << "no drag reached the view";
    view->LateUpdate();
    const float x = view->normalizedPosition().x;
    if (c.moves)
      EXPECT_GT(x, 0.5f) << c.scale.x << "," << c.scale.y;
    else
      EXPECT_EQ(x, 0.5f);
    // The next case puts its view at the same place, so this one must be gone before the pointer
    // is pressed there again.
    engine::Object::DestroyImmediate(go);
  }
}

TEST_F(WidgetTest, Empty4RaycastDrawsNothingButTakesHits) {
  // The counter sits on the same object as the graphic, so it counts a click only when the
  // invisible graphic was hit by the pointer.
  struct ClickCounter : engine::Behaviour, engine::IPointerClickHandler {
    void OnPointerClick(engine::PointerEventData&) override { ++count; }
    int count = 0;
  };
  auto go = Element("Hit", {0, 0}, {100, 100});
  auto empty = go->AddComponent<Empty4Raycast>();
  auto counter = go->AddComponent<ClickCounter>();
  EXPECT_FALSE(empty->useLegacyMeshGeneration);
  EXPECT_EQ(engine::ui::RebuildMesh(*empty).currentVertCount(), 0);
  Click({50, 50});
  EXPECT_EQ(counter->count, 1);
  empty->raycastTarget = false;
  Click({50, 50});
  EXPECT_EQ(counter->count, 1);
}

class GlyphMesh : public WidgetTest {
 protected:
  // The default width of 101.5 puts the left edge at a fraction, -50.75, which the rounding test
  // needs. Each text gets a font of its own, so changing one leaves the others as they are.
  template <class T>
  std::shared_ptr<T> MakeText(const std::string& s, Vector2 size = {101.5f, 40}) {
    auto go = Element("Text", {0, 0}, size);
    auto t = go->AddComponent<T>();
    t->font = std::make_shared<engine::standin::Font>();
    t->text = s;
    return t;
  }
};

TEST_F(GlyphMesh, GradientColoursEachGlyphTopToBottom) {
  auto text = MakeText<engine::ui::FontText>("ab c");
  auto gradient = text->gameObject()->AddComponent<Gradient>();
  const auto top = engine::ui::ToColor32(gradient->colorTop), bottom = engine::ui::ToColor32(gradient->colorBottom);
  EXPECT_EQ(top, (engine::ui::Color32{253, 240, 192, 255}));
  std::vector<engine::ui::UIVertex> stream;
  engine::ui::RebuildMesh(*text).GetUIVertexStream(stream);
  ASSERT_EQ(stream.size(), 18u);  // three glyphs, six stream vertices each
  for (std::size_t i = 0; i < stream.size(); i += 6) {
    // The first stream vertex of each glyph lies on its top edge, so comparing heights with it
    // sorts the six vertices into top and bottom. Exact equality works because the corners of an
    // edge share one y value.
    const float yTop = stream[i].position.y;
    for (std::size_t k = 0; k < 6; ++k) {
      const bool atTop = stream[i + k].position.y == yTop;
      EXPECT_EQ(stream[i + k].color, atTop ? top : bottom) << i + k;
    }
  }
  // Disabling takes effect with the next rebuild. The same vector is passed again, so
  // GetUIVertexStream has to replace the old vertices for stream[0] to show the text's own colour.
  gradient->set_enabled(false);
  engine::ui::RebuildMesh(*text).GetUIVertexStream(stream);
  EXPECT_EQ(stream[0].color, engine::ui::ToColor32(text->color));
}

TEST_F(GlyphMesh, TextJxKeepsGeneratorUnitsAndRoundsToPixels) {
  Canvas().transform().set_localScale({2, 2, 1});
  auto plain = MakeText<engine::ui::FontText>("ab");
  auto jx = MakeText<TextJx>("ab");
  for (auto* f : {plain->font.get(), jx->font.get()}) {
    // The font ratio counts only for a font that is not dynamic. Here it is 28 / 14 = 2, and with
    // the canvas scale of 2 the plain text arrives at 4.
    f->dynamic = false;
    f->fontSize = 28;
  }
  EXPECT_EQ(plain->pixelsPerUnit(), 4);  // canvas scale times the font ratio
  EXPECT_EQ(jx->pixelsPerUnit(), 2);     // the font ratio alone
  const auto p = engine::ui::RebuildMesh(*plain), j = engine::ui::RebuildMesh(*jx);
  ASSERT_EQ(j.currentVertCount(), 8);
  ASSERT_EQ(p.currentVertCount(), 8);
  // Layout units times 2, not divided back; -101.5 rounds to a whole pixel (-102).
  EXPECT_EQ(j.vertices()[0].position, (Vector3{-102, 40, 0}));
  EXPECT_EQ(j.vertices()[1].position, (Vector3{-102 + 14, 40, 0}));
  EXPECT_EQ(p.vertices()[0].position, (Vector3{-50.75f, 20, 0}));  // times 4, divided by 4
  EXPECT_FALSE(jx->fontTextureNotificationsIgnored());

  // Each row takes away one condition for the ratio: a dynamic font, or a zero size on either side
  // of the division. The result falls back to 1 and not to the canvas scale, which is still 2.
  struct Case {
    const char* what;
    bool dynamic;
    int fontSize, ownSize;
    float ppu;
  } cases[] = {{"dynamic", true, 14, 28, 1}, {"zero size", false, 0, 28, 1}, {"zero own size", false, 14, 0, 1}};
  for (const Case& c : cases) {
    jx->font->dynamic = c.dynamic;
    jx->fontSize = c.fontSize;
    jx->font->fontSize = c.ownSize;
    EXPECT_EQ(jx->pixelsPerUnit(), c.ppu) << c.what;
  }
  jx->font = nullptr;
  EXPECT_EQ(jx->pixelsPerUnit(), 1);
  EXPECT_EQ(engine::ui::RebuildMesh(*jx).currentVertCount(), 0);
}

TEST_F(GlyphMesh, TextJxWithoutGlyphsClearsAndListensAgain) {
  auto jx = MakeText<TextJx>("   ");
  engine::ui::VertexHelper vh;
  // The vertex added beforehand makes the zero count below prove that the helper was cleared, not
  // merely left unfilled.
  vh.AddVert({});
  jx->OnPopulateMesh(vh);
  EXPECT_EQ(vh.currentVertCount(), 0);
  // Notifications are ignored only while the mesh is generated. The path without glyphs has to
  // lift that too, or the text would miss later rebuilds of the font texture.
  EXPECT_FALSE(jx->fontTextureNotificationsIgnored());
}

TEST_F(WidgetTest, HpHleperDrivesItsOwnMaterialInstance) {
  auto go = engine::GameObject::Create("Bar");
  auto renderer = go->AddComponent<engine::standin::SpriteRenderer>();
  auto shared = std::make_shared<engine::Material>(engine::Shader::Register("HpBar"));
  // The shared material must be on the renderer before Initialized, which makes the component's
  // own instance from it. The later fill of 0.25 may show up only in that instance, as other
  // renderers could be using the shared one.
  engine::ui::SetSharedMaterial(*renderer, shared);
  auto hp = go->AddComponent<HpHleper>();
  EXPECT_THROW(hp->SetFillAmount(0.5f), NullReference);
  hp->Initialized();
  ASSERT_TRUE(hp->material);
  EXPECT_NE(hp->material, shared);
  hp->SetFillAmount(0.25f);
  EXPECT_EQ(hp->material->GetFloat("_FillAmount"), 0.25f);
  EXPECT_EQ(shared->GetFloat("_FillAmount"), 0);
  auto bare = engine::GameObject::Create("Bare")->AddComponent<HpHleper>();
  EXPECT_THROW(bare->Initialized(), NullReference);
}

TEST_F(WidgetTest, StartComponentsActOnceOrReportWhatIsMissing) {
  auto image = Element("Img", {0, 0}, {10, 10});
  auto img = image->AddComponent<engine::Image>();
  image->AddComponent<ButtonImage>();

  auto animated = engine::GameObject::Create("Anim");
  auto anim = animated->AddComponent<engine::Animation>();
  anim->AddClip(std::make_shared<engine::AnimationClip>(), "Idle");
  auto start = animated->AddComponent<AnimationStartTime>();
  start->AnimationName = "Idle";
  start->StartTime = 0.75f;
  engine::GameObject::Create("Line")->AddComponent<DebugUILine>();
  player.RunFrame();
  EXPECT_EQ(img->alphaHitTestMinimumThreshold, 0.5f);
  EXPECT_EQ(anim->GetState("Idle")->time, 0.75f);
  EXPECT_TRUE(errors.empty());

  auto missing = engine::GameObject::Create("Missing");
  missing->AddComponent<ButtonImage>();
  missing->AddComponent<AnimationStartTime>();
  // This object does have an Animation, but its only clip is "Idle", so the search gets as far as
  // the state and fails there.
  auto wrongName = animated->AddComponent<AnimationStartTime>();
  wrongName->AnimationName = "Run";
  player.RunFrame();
  // ElementsAre fixes both the number and the order of the errors: one failing component does not
  // keep the next from starting, and those that already ran in the first frame report nothing
  // again.
  EXPECT_THAT(errors, ::testing::ElementsAre(HasSubstr("Image"), HasSubstr("Animation"), HasSubstr("state Run")));
}

}  // namespace
}  // namespace kvl::test
