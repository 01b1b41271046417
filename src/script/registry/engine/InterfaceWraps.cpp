// Interface elements, their events, and the event layer's data and raycasters.
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/engine/Canvas.h"
#include "platform/engine/CanvasScaler.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/PointerEventData.h"
#include "platform/engine/RtlLayoutTargets.h"
#include "platform/engine/standin/Components.h"
#include "platform/engine/standin/EventData.h"
#include "platform/engine/standin/Events.h"
#include "platform/engine/standin/Interface.h"
#include "platform/engine/standin_ui/GraphicExtras.h"
#include "platform/engine/standin_ui/Widgets.h"
#include "script/registry/Platform.h"

namespace kvl::registry::engine_wraps {

using namespace kvl::engine;
using namespace kvl::lua;
namespace si = kvl::engine::standin;

namespace {

// The listener form scripts reach: nil, a Lua function or an event-action callback object.
template <class E>
constexpr auto kAddListener =
    static_cast<void (E::Event::*)(const typename E::Listener&)>(&E::Event::AddListener);

// Every event class: its listeners and invocation.
template <class E, class Base>
void EventClass(LuaState& s, const Place& p) {
  // The static_cast in kAddListener picks one AddListener overload, the one taking E's own
  // Listener type; a bare member pointer could not say which is meant. The members are named
  // through E and not through Base, so an event that derives from another, such as ToggleEvent on
  // BoolEvent, gets the four functions registered again on its own table. New<> lets a script
  // build an event that belongs to no widget.
  ClassTable<E, Base>(s, p)
      .Fn("AddListener", Function<E, kAddListener<E>>)
      .Fn("RemoveAllListeners", Function<E, &E::RemoveAllListeners>)
      .Fn("Invoke", Function<E, &E::Invoke>)
      .Fn("GetListenerCount", Function<E, &E::GetListenerCount>)
      .Meta(Constructors<E, New<>>);
}

// These three shims return a shared_ptr by value, so the script side holds a share of its own and
// does not depend on how long the result or event data lives. They are bound read-only below.
std::shared_ptr<GameObject> HitObject(RaycastResult& r) { return r.gameObject; }
std::shared_ptr<GraphicRaycaster> HitModule(RaycastResult& r) { return r.module; }
std::shared_ptr<EventSystem> SystemOf(PointerEventData& d) { return d.eventSystem(); }
// A function pointer carries neither an overload choice nor a default argument, so the call
// without a pointer id and the call with one need separate functions. BindEventSystem joins them
// again under one script name.
bool OverAnyObject(EventSystem& e) { return e.IsPointerOverGameObject(); }
bool OverObject(EventSystem& e, int pointerId) { return e.IsPointerOverGameObject(pointerId); }

// Passes on the reference that text() gives and makes no copy here, so the string must be read
// before the field is changed or destroyed.
const std::string& InputText(si::InputField& f) { return f.text(); }
// Takes the string by value and moves it on, so a temporary from the script layer is not copied a
// second time. Writing through set_text keeps the component in charge of the change.
void SetInputText(si::InputField& f, std::string t) { f.set_text(std::move(t)); }

// Returns the vector by value, so a script receives a snapshot: adding to or removing from what it
// gets leaves l.options as it was.
std::vector<si::OptionData> Options(si::OptionDataList& l) { return l.options; }

// The material is reached through free functions that take the graphic, not through a member of
// Graphic. Other code that needs the material a script has set must use the same pair, or it will
// look in the wrong place.
std::shared_ptr<Material> GraphicMaterial(Graphic& g) { return ui::GetMaterial(g); }
void SetGraphicMaterial(Graphic& g, std::shared_ptr<Material> m) { ui::SetMaterial(g, std::move(m)); }
// A text set to nil is the empty text, as the component stores it.
const std::string& TextOf(engine::Text& t) { return t.text; }
// The optional is what lets nil through: nil arrives as an empty optional and value_or supplies
// the fallback, while "Hi" is stored as "Hi". Reading text back through TextOf therefore gives a
// string and not nil.
void SetTextOf(engine::Text& t, const std::optional<std::string>& v) { t.text = v.value_or(""); }

// The overflow modes travel as their numbers (the module tree has no tables for them):
// horizontal 0 wrap, 1 overflow; vertical 0 truncate, 1 overflow.
template <class Mode>
Mode ModeOf(int v, const char* name) {
  // The check has to come before the cast, because a static_cast from int accepts numbers that
  // match no mode. For example, horizontalOverflow = 2 throws "horizontalOverflow: 0 or 1
  // expected, got 2", and since the throw happens before the setter's assignment, the text keeps
  // its former mode.
  if (v != 0 && v != 1) throw std::invalid_argument(std::string(name) + ": 0 or 1 expected, got " + std::to_string(v));
  // Relies on the enumerators of both mode types being numbered 0 and 1 in the order given above.
  // Renumbering either enum would silently change what existing scripts ask for.
  return static_cast<Mode>(v);
}
// The inverse of ModeOf: a script that sets 1 reads 1 back.
int HorizontalOverflowOf(engine::Text& t) { return static_cast<int>(t.horizontalOverflow); }
void SetHorizontalOverflow(engine::Text& t, int v) {
  t.horizontalOverflow = ModeOf<HorizontalWrapMode>(v, "horizontalOverflow");
}
int VerticalOverflowOf(engine::Text& t) { return static_cast<int>(t.verticalOverflow); }
// The same number means different things on the two axes: 0 wraps horizontally but truncates
// vertically. The name argument goes into the error text alone and plays no part in the
// conversion.
void SetVerticalOverflow(engine::Text& t, int v) { t.verticalOverflow = ModeOf<VerticalWrapMode>(v, "verticalOverflow"); }

}  // namespace

void BindPointerEventData(LuaState& s, const Place& p) {
  using D = PointerEventData;
  // Registered without a base, unlike AxisEventData, so the Use, Reset and used bindings of
  // BaseEventData do not come with it. eventSystem has no setter; a script that wants one attached
  // passes it to the second constructor form.
  ClassTable<D>(s, p)
      .Fn("IsPointerMoving", Function<D, &D::IsPointerMoving>)
      .Meta(Constructors<D, New<>, New<std::shared_ptr<EventSystem>>>)
      .Var<&D::pointerId>("pointerId")
      .Var<&D::position>("position")
      .Var<&D::delta>("delta")
      .Var<&D::pressPosition>("pressPosition")
      .Var<&D::clickCount>("clickCount")
      .Var<&D::dragging>("dragging")
      .Var<&D::eligibleForClick>("eligibleForClick")
      .Var<&D::useDragThreshold>("useDragThreshold")
      .Var<&D::pointerCurrentRaycast>("pointerCurrentRaycast")
      .Var<&D::pointerPressRaycast>("pointerPressRaycast")
      .Var<&D::pointerEnter>("pointerEnter")
      .Var<&D::pointerPress>("pointerPress")
      .Var<&D::rawPointerPress>("rawPointerPress")
      .Var<&D::pointerDrag>("pointerDrag")
      .ReadOnly<&SystemOf>("eventSystem");
}

void BindRaycastResult(LuaState& s, const Place& p) {
  using R = RaycastResult;
  // A script can build an empty result and fill in the ordering fields and screen position, but
  // the hit object, its raycaster and isValid can only be read.
  ClassTable<R>(s, p)
      .Meta(Constructors<R, New<>>)
      .ReadOnly<&HitObject>("gameObject")
      .ReadOnly<&HitModule>("module")
      .Var<&R::sortingOrder>("sortingOrder")
      .Var<&R::depth>("depth")
      .Var<&R::screenPosition>("screenPosition")
      .ReadOnly<&R::isValid>("isValid");
}

void BindEventSystem(LuaState& s, const Place& p) {
  using E = EventSystem;
  // The base is ScriptComponent and not Behaviour, so StopAllRoutines is inherited too.
  // IsPointerOverGameObject resolves by its arguments: with none it reaches OverAnyObject, with a
  // pointer id such as 0 it reaches OverObject. current is a Static, so it is read from the class
  // and not from an instance.
  ClassTable<E, ScriptComponent>(s, p)
      .Fn("IsPointerOverGameObject", Overloads<E, SelfFn<&OverAnyObject>, SelfFn<&OverObject>>)
      .Fn("GetPointerData", Function<E, &E::GetPointerData>)
      .Meta()
      .Var<&E::pixelDragThreshold>("pixelDragThreshold")
      .Static<&E::current>("current");
}

// Besides filling the Graphic table, this binder sets up the AddsAs pairs for text, buttons,
// scroll rects and input fields. Those four classes have their own binders, but they depend on
// this one having run for the widget a script gets when it adds them.
void BindGraphic(LuaState& s, const Place& p) {
  // The interface elements scripts add are the engine's full widgets.
  AddsAs<engine::Text, ui::FontText>();
  // In each pair the left type is the one scripts name and the right type is the one that gets
  // created. The binders below still bind members of the left type, so the right one must remain
  // usable as it.
  AddsAs<si::Button, ui::Button>();
  AddsAs<si::ScrollRect, ui::ScrollView>();
  AddsAs<si::InputField, ui::InputField>();
  // The members bound here also serve Image, Text and MaskableGraphic, which name Graphic as their
  // base. material uses the shim pair because Graphic is not asked for it directly.
  ClassTable<Graphic, Behaviour>(s, p)
      .Fn("Raycast", Function<Graphic, &Graphic::Raycast>)
      .Meta()
      .Var<&Graphic::color>("color")
      .Var<&Graphic::raycastTarget>("raycastTarget")
      .Var<&GraphicMaterial, &SetGraphicMaterial>("material")
      .ReadOnly<&Graphic::rectTransform>("rectTransform")
      .ReadOnly<&Graphic::canvas>("canvas");
}

void BindMaskableGraphic(LuaState& s, const Place& p) {
  // Image and Text are registered directly on Graphic, so among the classes bound here maskable is
  // inherited by RawImage alone.
  ClassTable<si::MaskableGraphic, Graphic>(s, p).Meta().Var<&si::MaskableGraphic::maskable>("maskable");
}

void BindImage(LuaState& s, const Place& p) {
  // A Var with two arguments reads through the first and writes through the second. fillAmount
  // needs that form so that writes pass through set_fillAmount; the other two are plain fields.
  ClassTable<Image, Graphic>(s, p)
      .Meta()
      .Var<&Image::alphaHitTestMinimumThreshold>("alphaHitTestMinimumThreshold")
      .Var<&Image::sprite>("sprite")
      .Var<&Image::fillAmount, &Image::set_fillAmount>("fillAmount");
}

void BindFilledImage(LuaState& s, const Place& p) {
  // fillAmount is inherited from Image, so only the origin is added here.
  ClassTable<FilledImage, Image>(s, p).Meta().Var<&FilledImage::fillOrigin>("fillOrigin");
}

void BindRawImage(LuaState& s, const Place& p) {
  using R = si::RawImage;
  ClassTable<R, si::MaskableGraphic>(s, p).Meta().Var<&R::texture>("texture").Var<&R::uvRect>("uvRect");
}

void BindText(LuaState& s, const Place& p) {
  using T = engine::Text;
  // text and both overflow modes go through the shims above, for nil handling and range checking;
  // the remaining properties are bound straight to the fields. Binding an overflow field directly
  // would lose the 0 or 1 check.
  ClassTable<T, Graphic>(s, p)
      .Meta()
      .Var<&TextOf, &SetTextOf>("text")
      .Var<&T::font>("font")
      .Var<&T::fontStyle>("fontStyle")
      .Var<&T::fontSize>("fontSize")
      .Var<&T::lineSpacing>("lineSpacing")
      .Var<&T::supportRichText>("supportRichText")
      .Var<&T::alignment>("alignment")
      .Var<&HorizontalOverflowOf, &SetHorizontalOverflow>("horizontalOverflow")
      .Var<&VerticalOverflowOf, &SetVerticalOverflow>("verticalOverflow");
}

void BindSelectable(LuaState& s, const Place& p) {
  using S = si::Selectable;
  // Shared base of Button, Toggle, Scrollbar, Dropdown and InputField, so a member added here
  // appears on all five. IsInteractable is a method call, while interactable is the field a script
  // writes.
  ClassTable<S, Behaviour>(s, p)
      .Fn("IsInteractable", Function<S, &S::IsInteractable>)
      .Meta()
      .Var<&S::interactable>("interactable")
      .Var<&S::colors>("colors")
      .Var<&S::navigation>("navigation")
      .Var<&S::targetGraphic>("targetGraphic");
}

void BindButton(LuaState& s, const Place& p) {
  // Event fields are bound with Member, not Var. A script must reach the event owned by this
  // button, because a listener added to a separate event object would not hear this button's
  // clicks.
  ClassTable<si::Button, si::Selectable>(s, p).Meta().Member<&si::Button::onClick>("onClick");
}

void BindToggle(LuaState& s, const Place& p) {
  using T = si::Toggle;
  // isOn is written through set_isOn; binding the bare field would let scripts change the state
  // behind the component's back. group and the event need no such step.
  ClassTable<T, si::Selectable>(s, p)
      .Meta()
      .Var<&T::isOn, &T::set_isOn>("isOn")
      .Var<&T::group>("group")
      .Member<&T::onValueChanged>("onValueChanged");
}

void BindToggleGroup(LuaState& s, const Place& p) {
  // The group offers no call to add or list toggles. Membership is set from the other side, by
  // assigning the group property of a Toggle.
  ClassTable<si::ToggleGroup, Behaviour>(s, p).Meta().Var<&si::ToggleGroup::allowSwitchOff>("allowSwitchOff");
}

// ClassOnly registers the class and its base with no members of its own. The base here is
// Behaviour, so interactable, colors and the rest of Selectable are not inherited as they are by
// Scrollbar.
void BindSlider(LuaState& s, const Place& p) { ClassOnly<Slider, Behaviour>(s, p); }

void BindScrollbar(LuaState& s, const Place& p) {
  using B = si::Scrollbar;
  // value goes through set_value, whereas size and numberOfSteps are written directly to their
  // fields.
  ClassTable<B, si::Selectable>(s, p)
      .Meta()
      .Var<&B::value, &B::set_value>("value")
      .Var<&B::size>("size")
      .Var<&B::numberOfSteps>("numberOfSteps");
}

void BindScrollRect(LuaState& s, const Place& p) {
  using R = si::ScrollRect;
  // velocity is read-only, so a script cannot push the content by assigning it; StopMovement is
  // the call bound for acting on movement. normalizedPosition is written through its setter, and
  // the remaining settings are plain fields.
  ClassTable<R, Behaviour>(s, p)
      .Fn("StopMovement", Function<R, &R::StopMovement>)
      .Meta()
      .Var<&R::content>("content")
      .Var<&R::viewport>("viewport")
      .Var<&R::horizontal>("horizontal")
      .Var<&R::vertical>("vertical")
      .Var<&R::inertia>("inertia")
      .Var<&R::decelerationRate>("decelerationRate")
      .Var<&R::scrollSensitivity>("scrollSensitivity")
      .Var<&R::normalizedPosition, &R::set_normalizedPosition>("normalizedPosition")
      .ReadOnly<&R::velocity>("velocity")
      .Member<&R::onValueChanged>("onValueChanged");
}

void BindDropdown(LuaState& s, const Place& p) {
  using D = si::Dropdown;
  // Options can be changed in two ways: one at a time with AddOption and ClearOptions, or by
  // assigning the whole options property. The selection is written through set_value and not into
  // the field.
  ClassTable<D, si::Selectable>(s, p)
      .Fn("AddOption", Function<D, &D::AddOption>)
      .Fn("ClearOptions", Function<D, &D::ClearOptions>)
      .Meta()
      .Var<&D::value, &D::set_value>("value")
      .Var<&D::options>("options")
      .Member<&D::onValueChanged>("onValueChanged");
}

void BindInputField(LuaState& s, const Place& p) {
  using F = si::InputField;
  // text uses the shim pair, so script writes end in set_text. Both events are bound as Members
  // for the same reason as a button's onClick.
  ClassTable<F, si::Selectable>(s, p)
      .Meta()
      .Var<&InputText, &SetInputText>("text")
      .Var<&F::characterLimit>("characterLimit")
      .Member<&F::onEndEdit>("onEndEdit")
      .Member<&F::onValueChanged>("onValueChanged");
}

void BindMask(LuaState& s, const Place& p) {
  ClassTable<si::Mask, Behaviour>(s, p).Meta().Var<&si::Mask::showMaskGraphic>("showMaskGraphic");
}

// A class without bound members is still worth registering: scripts need its type in order to name
// it when they add or look up components.
void BindRectMask2D(LuaState& s, const Place& p) { ClassOnly<si::RectMask2D, Behaviour>(s, p); }

void BindGraphicRaycaster(LuaState& s, const Place& p) { ClassOnly<GraphicRaycaster, Behaviour>(s, p); }

void BindCanvasScaler(LuaState& s, const Place& p) {
  ClassTable<CanvasScaler, Behaviour>(s, p)
      .Meta()
      .Var<&CanvasScaler::referenceResolution>("referenceResolution")
      .Var<&CanvasScaler::matchWidthOrHeight>("matchWidthOrHeight");
}

void BindLayoutElement(LuaState& s, const Place& p) {
  using E = si::LayoutElement;
  ClassTable<E, Behaviour>(s, p)
      .Meta()
      .Var<&E::ignoreLayout>("ignoreLayout")
      .Var<&E::minWidth>("minWidth")
      .Var<&E::minHeight>("minHeight")
      .Var<&E::preferredWidth>("preferredWidth")
      .Var<&E::preferredHeight>("preferredHeight")
      .Var<&E::flexibleWidth>("flexibleWidth")
      .Var<&E::flexibleHeight>("flexibleHeight");
}

void BindLayoutGroup(LuaState& s, const Place& p) {
  // childAlignment is placed here because the horizontal, vertical and grid groups all descend
  // from this class.
  ClassTable<si::LayoutGroup, Behaviour>(s, p).Meta().Var<&si::LayoutGroup::childAlignment>("childAlignment");
}

void BindHorizontalOrVerticalLayoutGroup(LuaState& s, const Place& p) {
  using G = si::HorizontalOrVerticalLayoutGroup;
  // Holds everything the horizontal and vertical groups have in common. Those two are then
  // registered with ClassOnly, so a new shared setting belongs here and not in both of them.
  ClassTable<G, si::LayoutGroup>(s, p)
      .Meta()
      .Var<&G::spacing>("spacing")
      .Var<&G::childControlWidth>("childControlWidth")
      .Var<&G::childControlHeight>("childControlHeight")
      .Var<&G::childForceExpandWidth>("childForceExpandWidth")
      .Var<&G::childForceExpandHeight>("childForceExpandHeight");
}

void BindHorizontalLayoutGroup(LuaState& s, const Place& p) {
  ClassOnly<si::HorizontalLayoutGroup, si::HorizontalOrVerticalLayoutGroup>(s, p);
}

void BindVerticalLayoutGroup(LuaState& s, const Place& p) {
  ClassOnly<si::VerticalLayoutGroup, si::HorizontalOrVerticalLayoutGroup>(s, p);
}

void BindGridLayoutGroup(LuaState& s, const Place& p) {
  using G = si::GridLayoutGroup;
  // The grid descends from LayoutGroup directly, not from the class shared by the horizontal and
  // vertical groups, so it has to bind a spacing of its own.
  ClassTable<G, si::LayoutGroup>(s, p)
      .Meta()
      .Var<&G::cellSize>("cellSize")
      .Var<&G::spacing>("spacing")
      .Var<&G::constraintCount>("constraintCount");
}

void BindContentSizeFitter(LuaState& s, const Place& p) {
  using F = si::ContentSizeFitter;
  ClassTable<F, Behaviour>(s, p).Meta().Var<&F::horizontalFit>("horizontalFit").Var<&F::verticalFit>("verticalFit");
}

void BindAspectRatioFitter(LuaState& s, const Place& p) {
  ClassTable<si::AspectRatioFitter, Behaviour>(s, p).Meta().Var<&si::AspectRatioFitter::aspectRatio>("aspectRatio");
}

void BindBaseMeshEffect(LuaState& s, const Place& p) { ClassOnly<si::BaseMeshEffect, Behaviour>(s, p); }

void BindShadow(LuaState& s, const Place& p) {
  using S = si::Shadow;
  // Outline is registered on Shadow with no members of its own, so these three properties are its
  // whole effect-specific interface as well.
  ClassTable<S, si::BaseMeshEffect>(s, p)
      .Meta()
      .Var<&S::effectColor>("effectColor")
      .Var<&S::effectDistance>("effectDistance")
      .Var<&S::useGraphicAlpha>("useGraphicAlpha");
}

void BindOutline(LuaState& s, const Place& p) { ClassOnly<si::Outline, si::Shadow>(s, p); }
void BindPositionAsUV1(LuaState& s, const Place& p) { ClassOnly<si::PositionAsUV1, si::BaseMeshEffect>(s, p); }

void BindColorBlock(LuaState& s, const Place& p) {
  using C = si::ColorBlock;
  // A plain value class: it has no base and a constructor without arguments. A script can build
  // one, fill in the fields and assign the whole block to the colors property of a Selectable.
  ClassTable<C>(s, p)
      .Meta(Constructors<C, New<>>)
      .Var<&C::normalColor>("normalColor")
      .Var<&C::highlightedColor>("highlightedColor")
      .Var<&C::pressedColor>("pressedColor")
      .Var<&C::disabledColor>("disabledColor")
      .Var<&C::colorMultiplier>("colorMultiplier")
      .Var<&C::fadeDuration>("fadeDuration");
}

void BindNavigation(LuaState& s, const Place& p) {
  ClassTable<si::Navigation>(s, p).Meta(Constructors<si::Navigation, New<>>).Var<&si::Navigation::mode>("mode");
}

void BindSpriteState(LuaState& s, const Place& p) {
  using S = si::SpriteState;
  ClassTable<S>(s, p)
      .Meta(Constructors<S, New<>>)
      .Var<&S::highlightedSprite>("highlightedSprite")
      .Var<&S::pressedSprite>("pressedSprite")
      .Var<&S::disabledSprite>("disabledSprite");
}

void BindAnimationTriggers(LuaState& s, const Place& p) {
  using T = si::AnimationTriggers;
  ClassTable<T>(s, p)
      .Meta(Constructors<T, New<>>)
      .Var<&T::normalTrigger>("normalTrigger")
      .Var<&T::highlightedTrigger>("highlightedTrigger")
      .Var<&T::pressedTrigger>("pressedTrigger")
      .Var<&T::disabledTrigger>("disabledTrigger");
}

void BindFontData(LuaState& s, const Place& p) {
  using F = si::FontData;
  ClassTable<F>(s, p)
      .Meta(Constructors<F, New<>>)
      .Var<&F::fontSize>("fontSize")
      .Var<&F::richText>("richText")
      .Var<&F::alignment>("alignment");
}

void BindOptionData(LuaState& s, const Place& p) {
  using O = si::OptionData;
  // Two constructor forms are offered, one empty and one taking a string. The image is not part of
  // either and is set afterwards.
  ClassTable<O>(s, p).Meta(Constructors<O, New<>, New<std::string>>).Var<&O::text>("text").Var<&O::image>("image");
}

void BindOptionDataList(LuaState& s, const Place& p) {
  // Reading options goes through the Options shim and so yields a copied vector; there is no
  // setter, so edits to that copy do not come back to the list.
  ClassTable<si::OptionDataList>(s, p).Meta(Constructors<si::OptionDataList, New<>>).ReadOnly<&Options>("options");
}

void BindVertexHelper(LuaState& s, const Place& p) {
  using V = si::VertexHelper;
  // The count has no setter; a script changes it by adding vertices or clearing them.
  ClassTable<V>(s, p)
      .Fn("AddVert", Function<V, &V::AddVert>)
      .Fn("Clear", Function<V, &V::Clear>)
      .Meta(Constructors<V, New<>>)
      .ReadOnly<&V::currentVertCount>("currentVertCount");
}

void BindLayoutRebuilder(LuaState& s, const Place& p) {
  using R = si::LayoutRebuilder;
  ClassTable<R>(s, p).Fn("MarkLayoutForRebuild", Function<R, &R::MarkLayoutForRebuild>).Meta();
}

void BindCanvasUpdateRegistry(LuaState& s, const Place& p) {
  using R = si::CanvasUpdateRegistry;
  ClassTable<R>(s, p)
      .Fn("IsRebuildingLayout", Function<R, &R::IsRebuildingLayout>)
      .Fn("IsRebuildingGraphics", Function<R, &R::IsRebuildingGraphics>)
      .Meta();
}

void BindLayoutUtility(LuaState& s, const Place& p) {
  using U = si::LayoutUtility;
  // StaticLib, unlike ClassTable, takes no C++ type and its chain has no Meta step: the result is
  // a table of functions without instances. The class appears only inside the function wrappers.
  StaticLib(s, p)
      .Fn("GetPreferredWidth", Function<U, &U::GetPreferredWidth>)
      .Fn("GetPreferredHeight", Function<U, &U::GetPreferredHeight>);
}

void BindDefaultControls(LuaState& s, const Place& p) {
  using D = si::DefaultControls;
  StaticLib(s, p)
      .Fn("CreateImage", Function<D, &D::CreateImage>)
      .Fn("CreateText", Function<D, &D::CreateText>)
      .Fn("CreateRawImage", Function<D, &D::CreateRawImage>);
}

void BindMaskUtilities(LuaState& s, const Place& p) {
  StaticLib(s, p).Fn("IsDescendantOrSelf", Function<si::MaskUtilities, &si::MaskUtilities::IsDescendantOrSelf>);
}

void BindClipping(LuaState& s, const Place& p) {
  StaticLib(s, p).Fn("Intersect", Function<si::Clipping, &si::Clipping::Intersect>);
}

// ---------------------------------------------------------------- events

void BindEventBase(LuaState& s, const Place& p) {
  using E = si::EventBase;
  // Holds only what works without knowing the argument type. AddListener and Invoke depend on that
  // type, so EventClass adds them to each concrete event.
  ClassTable<E>(s, p)
      .Fn("GetListenerCount", Function<E, &E::GetListenerCount>)
      .Fn("RemoveAllListeners", Function<E, &E::RemoveAllListeners>)
      .Meta();
}

// These six sit directly on EventBase and differ in the C++ event type handed to EventClass, which
// determines the listener and Invoke signatures.
void BindVoidEvent(LuaState& s, const Place& p) { EventClass<si::VoidEvent, si::EventBase>(s, p); }
void BindTextEvent(LuaState& s, const Place& p) { EventClass<si::TextEvent, si::EventBase>(s, p); }
void BindIntEvent(LuaState& s, const Place& p) { EventClass<si::IntEvent, si::EventBase>(s, p); }
void BindFloatEvent(LuaState& s, const Place& p) { EventClass<si::FloatEvent, si::EventBase>(s, p); }
void BindBoolEvent(LuaState& s, const Place& p) { EventClass<si::BoolEvent, si::EventBase>(s, p); }
void BindVector2Event(LuaState& s, const Place& p) { EventClass<si::Vector2Event, si::EventBase>(s, p); }

// The widget events build on the typed event with the matching argument: a ToggleEvent is also a
// BoolEvent, a DropdownEvent also an IntEvent. The second template argument must stay in step with
// the C++ base class, or scripts would see a wrong family.
void BindButtonClickedEvent(LuaState& s, const Place& p) { EventClass<si::ButtonClickedEvent, si::VoidEvent>(s, p); }
void BindToggleEvent(LuaState& s, const Place& p) { EventClass<si::ToggleEvent, si::BoolEvent>(s, p); }
void BindSliderEvent(LuaState& s, const Place& p) { EventClass<si::SliderEvent, si::FloatEvent>(s, p); }
void BindScrollRectEvent(LuaState& s, const Place& p) { EventClass<si::ScrollRectEvent, si::Vector2Event>(s, p); }
void BindDropdownEvent(LuaState& s, const Place& p) { EventClass<si::DropdownEvent, si::IntEvent>(s, p); }
void BindSubmitEvent(LuaState& s, const Place& p) { EventClass<si::SubmitEvent, si::TextEvent>(s, p); }
void BindOnChangeEvent(LuaState& s, const Place& p) { EventClass<si::OnChangeEvent, si::TextEvent>(s, p); }

// ---------------------------------------------------------------- event layer

void BindBaseEventData(LuaState& s, const Place& p) {
  using D = si::BaseEventData;
  // used has no setter, so through this table a script can influence it only by calling Use or
  // Reset.
  ClassTable<D>(s, p)
      .Fn("Use", Function<D, &D::Use>)
      .Fn("Reset", Function<D, &D::Reset>)
      .Meta(Constructors<D, New<>>)
      .ReadOnly<&D::used>("used");
}

void BindAxisEventData(LuaState& s, const Place& p) {
  using D = si::AxisEventData;
  // Use, Reset and used come from BaseEventData; only the movement fields are added.
  ClassTable<D, si::BaseEventData>(s, p)
      .Meta(Constructors<D, New<>>)
      .Var<&D::moveVector>("moveVector")
      .Var<&D::moveDir>("moveDir");
}

void BindEventTrigger(LuaState& s, const Place& p) { ClassOnly<si::EventTrigger, Behaviour>(s, p); }

void BindBaseRaycaster(LuaState& s, const Place& p) {
  // GraphicRaycaster is registered on Behaviour and not on this class, so it does not inherit
  // sortOrderPriority.
  ClassTable<si::BaseRaycaster, Behaviour>(s, p).Meta().Var<&si::BaseRaycaster::sortOrderPriority>(
      "sortOrderPriority");
}

}  // namespace kvl::registry::engine_wraps
