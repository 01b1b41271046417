// Scene objects, components, renderers, physics, animation and audio.
#include "platform/engine/Animation.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshRenderers.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Physics.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Transform.h"
#include "platform/engine/standin/Components.h"
#include "platform/engine/standin_ui/GraphicExtras.h"
#include "script/registry/Platform.h"

namespace kvl::registry::engine_wraps {

using namespace kvl::engine;
using namespace kvl::lua;
namespace si = kvl::engine::standin;

namespace {

// Scene-object and component members scripts use by name.
void DestroyObject(std::shared_ptr<Object> o) { Object::Destroy(o); }
// Splits the delayed form from the plain one, since a function pointer cannot carry an optional
// argument. Destroy(o) reaches DestroyObject and Destroy(o, 2.5) reaches this one. The shared_ptr
// parameter is held by value, so the object's memory stays valid for the length of the call.
void DestroyObjectAfter(std::shared_ptr<Object> o, float delay) { Object::Destroy(o, delay); }
// Kept under its own script name, DestroyImmediate, and not as another overload of Destroy, so a
// script has to ask for it explicitly.
void DestroyNow(std::shared_ptr<Object> o) { Object::DestroyImmediate(o); }
void KeepOnLoad(std::shared_ptr<Object> o) { Object::DontDestroyOnLoad(o); }
// Returns a copy of the name, so the string a script holds does not change when the object is
// renamed later.
std::string ObjectName(Object& o) { return o.name(); }
void SetObjectName(Object& o, std::string name) { o.set_name(std::move(name)); }

// This and the two shims after it return shared pointers, the form in which engine objects travel
// to and from scripts throughout these bindings.
std::shared_ptr<Transform> ObjectTransform(GameObject& g) { return g.transform_ptr(); }
std::shared_ptr<GameObject> ComponentObject(Component& c) { return c.gameObject(); }
std::shared_ptr<Transform> ComponentTransform(Component& c) { return c.transform_ptr(); }
// The string_view refers to the caller's characters, which is enough for a lookup that ends with
// the call. It must not be stored; setters that keep their text, such as SetObjectTag, take a
// std::string instead.
std::shared_ptr<GameObject> FindObject(std::string_view name) { return GameObject::Find(name); }
std::shared_ptr<GameObject> FindWithTag(std::string_view tag) { return GameObject::FindWithTag(tag); }
std::vector<std::shared_ptr<GameObject>> FindAllWithTag(std::string_view tag) {
  return GameObject::FindGameObjectsWithTag(tag);
}
std::string ObjectTag(GameObject& g) { return g.tag(); }
void SetObjectTag(GameObject& g, std::string tag) { g.set_tag(std::move(tag)); }

// With one argument, the choice of whether the child stays in place is left to Transform's own
// SetParent; SetParent2 passes on the script's flag.
void SetParent1(Transform& t, std::shared_ptr<Transform> p) { t.SetParent(p); }
void SetParent2(Transform& t, std::shared_ptr<Transform> p, bool stays) { t.SetParent(p, stays); }
std::shared_ptr<Transform> Parent(Transform& t) { return t.parent(); }
// Serves assignment to the parent property and goes through set_parent, while the SetParent method
// takes the overloads above. A change to how parenting behaves has to be considered for both
// routes.
void SetParentVar(Transform& t, std::shared_ptr<Transform> p) { t.set_parent(p); }
// The forms numbered 1 leave the optional last argument to Transform, and the forms numbered 2
// pass it on. Fixing a space or an up vector here would override the engine's default for scripts
// alone.
void Translate1(Transform& t, Vector3 d) { t.Translate(d); }
void Translate2(Transform& t, Vector3 d, Space s) { t.Translate(d, s); }
void Rotate1(Transform& t, Vector3 e) { t.Rotate(e); }
void Rotate2(Transform& t, Vector3 e, Space s) { t.Rotate(e, s); }
void LookAt1(Transform& t, Vector3 p) { t.LookAt(p); }
void LookAt2(Transform& t, Vector3 p, Vector3 up) { t.LookAt(p, up); }

// Asks Camera at the time of the call and keeps nothing, so a change of main camera is seen by the
// next call.
std::shared_ptr<Camera> MainCamera() { return Camera::main(); }
std::vector<std::shared_ptr<Camera>> AllCameras() { return Camera::allCameras(); }

float ClipLength(si::AudioClip& c) { return c.length(); }

// A renderer's own material: an instance of the shared one, made on first use.
template <class R>
std::shared_ptr<Material> OwnMaterial(R& r) {
  // The renderer's instance ID tells apart renderers that share one material. If renderers 7 and 9
  // both use material M, the calls are InstanceFor(M, 7) and InstanceFor(M, 9), so a change made
  // through one need not show on the other.
  return Material::InstanceFor(r.sharedMaterial, r.GetInstanceID());
}
template <class R>
void SetOwnMaterial(R& r, std::shared_ptr<Material> m) {
  // Assigning material replaces the shared slot itself and makes no instance at that moment. After
  // material = m, sharedMaterial reads m, and the next read of material asks for an instance based
  // on m.
  r.sharedMaterial = std::move(m);
}
// Renderers without a slot of their own keep it beside the object.
std::shared_ptr<Material> SlotMaterial(Renderer& r) { return ui::GetSharedMaterial(r); }
// Serves as the setter for both sharedMaterial and material of a SpriteRenderer, which matches
// SetOwnMaterial: a write always goes to the shared slot, and only the reads differ.
void SetSlotMaterial(Renderer& r, std::shared_ptr<Material> m) { ui::SetSharedMaterial(r, std::move(m)); }
std::shared_ptr<Material> OwnSlotMaterial(Renderer& r) { return ui::GetOwnMaterial(r); }

// Pins Emit to the form taking just a count, so its address can be bound without ambiguity.
void EmitCount(ParticleSystem& p, int count) { p.Emit(count); }
ParticleSystem::EmissionModule Emission(ParticleSystem& p) { return p.emission(); }
// Returns the main module by value, so a script that edits fields of the result is working on a
// copy. The change takes effect through SetMainOf: read main into a local, set startSize to 2 on
// it, then assign the local back to main.
ParticleSystem::MainModule MainOf(ParticleSystem& p) { return p.main; }
void SetMainOf(ParticleSystem& p, ParticleSystem::MainModule m) { p.main = m; }

// The two Play forms need separate names so that BindAnimation can list them as overloads. Both
// pass on the bool from Animation::Play, so a script can tell whether it succeeded.
bool PlayDefault(Animation& a) { return a.Play(); }
bool PlayNamed(Animation& a, std::string_view name) { return a.Play(name); }
bool IsPlayingNamed(Animation& a, std::string_view name) { return a.IsPlaying(name); }
// Takes the clip pointer and the name by value and moves both on, which saves a reference count
// change and a string copy.
void AddClip(Animation& a, std::shared_ptr<AnimationClip> clip, std::string name) { a.AddClip(std::move(clip), std::move(name)); }

}  // namespace

void BindObject(LuaState& s, const Place& p) {
  // The Destroy forms are wrapped with Fn, not SelfFn, because they take the object as an ordinary
  // argument: Object.Destroy(o). Instantiate and the two FindObject functions are ready-made Lua
  // functions and are passed without the Function wrapper.
  ClassTable<Object>(s, p)
      .Fn("Destroy", Overloads<Object, Fn<&DestroyObject>, Fn<&DestroyObjectAfter>>)
      .Fn("DestroyImmediate", Function<Object, &DestroyNow>)
      .Fn("DontDestroyOnLoad", Function<Object, &KeepOnLoad>)
      .Fn("GetInstanceID", Function<Object, &Object::GetInstanceID>)
      .Fn("Instantiate", lua::Instantiate)
      .Fn("FindObjectOfType", lua::FindObjectOfType)
      .Fn("FindObjectsOfType", lua::FindObjectsOfType)
      .Meta()
      .Var<&ObjectName, &SetObjectName>("name");
}

void BindComponent(LuaState& s, const Place& p) {
  // The component lookups are the same Lua functions that BindGameObject registers, so they must
  // accept either kind of receiver, and a change to one affects both tables. tag is read-only here
  // but writable on GameObject; a script holding a component c retags it with c.gameObject.tag =
  // "Enemy".
  ClassTable<Component, Object>(s, p)
      .Fn("CompareTag", Function<Component, &Component::CompareTag>)
      .Fn("GetComponent", lua::GetComponent)
      .Fn("GetComponents", lua::GetComponents)
      .Fn("GetComponentInChildren", lua::GetComponentInChildren)
      .Fn("GetComponentsInChildren", lua::GetComponentsInChildren)
      .Fn("GetComponentInParent", lua::GetComponentInParent)
      .Meta()
      .ReadOnly<&ComponentObject>("gameObject")
      .ReadOnly<&ComponentTransform>("transform")
      .ReadOnly<&Component::tag>("tag");
}

void BindBehaviour(LuaState& s, const Place& p) {
  // enabled starts at this level. Transform, MeshFilter, Rigidbody and ParticleSystem are
  // registered directly on Component and so do not inherit it. isActiveAndEnabled cannot be
  // assigned; a script changes enabled or the object's active state instead.
  ClassTable<Behaviour, Component>(s, p)
      .Meta()
      .Var<&Behaviour::enabled, &Behaviour::set_enabled>("enabled")
      .ReadOnly<&Behaviour::isActiveAndEnabled>("isActiveAndEnabled");
}

void BindScriptComponent(LuaState& s, const Place& p) {
  // EventSystem also names this class as its base, so members added here become visible on it too.
  ClassTable<ScriptComponent, Behaviour>(s, p)
      .Fn("StopAllRoutines", Function<ScriptComponent, &ScriptComponent::StopAllRoutines>)
      .Meta();
}

void BindGameObject(LuaState& s, const Place& p) {
  // Creation is a table function called New, and Meta gets no constructors, unlike plain value
  // classes such as AnimationEvent. activeSelf and activeInHierarchy are read-only because
  // activation goes through SetActive. The base is Object and not Component, which is why the
  // lookups and transform are bound again here.
  ClassTable<GameObject, Object>(s, p)
      .Fn("New", lua::NewGameObject)
      .Fn("AddComponent", lua::AddComponent)
      .Fn("GetComponent", lua::GetComponent)
      .Fn("GetComponents", lua::GetComponents)
      .Fn("GetComponentInChildren", lua::GetComponentInChildren)
      .Fn("GetComponentsInChildren", lua::GetComponentsInChildren)
      .Fn("GetComponentInParent", lua::GetComponentInParent)
      .Fn("SetActive", Function<GameObject, &GameObject::SetActive>)
      .Fn("CompareTag", Function<GameObject, &GameObject::CompareTag>)
      .Fn("Find", Function<GameObject, &FindObject>)
      .Fn("FindWithTag", Function<GameObject, &FindWithTag>)
      .Fn("FindGameObjectsWithTag", Function<GameObject, &FindAllWithTag>)
      .Meta()
      .ReadOnly<&ObjectTransform>("transform")
      .ReadOnly<&GameObject::activeSelf>("activeSelf")
      .ReadOnly<&GameObject::activeInHierarchy>("activeInHierarchy")
      .Var<&ObjectTag, &SetObjectTag>("tag")
      .Var<&GameObject::layer, &GameObject::set_layer>("layer");
}

void BindTransform(LuaState& s, const Place& p) {
  // SelfFn marks shims whose first parameter is the transform itself, so t:Translate(d) fills only
  // the second one. The overloads differ in argument count: one argument reaches Translate1, two
  // reach Translate2. Writable properties all go through set_ functions, so the transform takes
  // part in each change. Of the three direction vectors only forward can be assigned, and of the
  // two scales only localScale.
  ClassTable<Transform, Component>(s, p)
      .Fn("SetParent", Overloads<Transform, SelfFn<&SetParent1>, SelfFn<&SetParent2>>)
      .Fn("GetChild", Function<Transform, &Transform::GetChild>)
      .Fn("Find", Function<Transform, &Transform::Find>)
      .Fn("DetachChildren", Function<Transform, &Transform::DetachChildren>)
      .Fn("GetSiblingIndex", Function<Transform, &Transform::GetSiblingIndex>)
      .Fn("SetSiblingIndex", Function<Transform, &Transform::SetSiblingIndex>)
      .Fn("SetAsFirstSibling", Function<Transform, &Transform::SetAsFirstSibling>)
      .Fn("SetAsLastSibling", Function<Transform, &Transform::SetAsLastSibling>)
      .Fn("TransformPoint", Function<Transform, &Transform::TransformPoint>)
      .Fn("InverseTransformPoint", Function<Transform, &Transform::InverseTransformPoint>)
      .Fn("TransformDirection", Function<Transform, &Transform::TransformDirection>)
      .Fn("Translate", Overloads<Transform, SelfFn<&Translate1>, SelfFn<&Translate2>>)
      .Fn("Rotate", Overloads<Transform, SelfFn<&Rotate1>, SelfFn<&Rotate2>>)
      .Fn("LookAt", Overloads<Transform, SelfFn<&LookAt1>, SelfFn<&LookAt2>>)
      .Meta()
      .Var<&Parent, &SetParentVar>("parent")
      .ReadOnly<&Transform::childCount>("childCount")
      .Var<&Transform::position, &Transform::set_position>("position")
      .Var<&Transform::localPosition, &Transform::set_localPosition>("localPosition")
      .Var<&Transform::rotation, &Transform::set_rotation>("rotation")
      .Var<&Transform::localRotation, &Transform::set_localRotation>("localRotation")
      .Var<&Transform::eulerAngles, &Transform::set_eulerAngles>("eulerAngles")
      .Var<&Transform::localEulerAngles, &Transform::set_localEulerAngles>("localEulerAngles")
      .Var<&Transform::localScale, &Transform::set_localScale>("localScale")
      .ReadOnly<&Transform::lossyScale>("lossyScale")
      .Var<&Transform::forward, &Transform::set_forward>("forward")
      .ReadOnly<&Transform::right>("right")
      .ReadOnly<&Transform::up>("up");
}

void BindRectTransform(LuaState& s, const Place& p) {
  // Position, rotation, hierarchy and the rest come from Transform. rect has no setter; a script
  // alters the layout through anchoredPosition, sizeDelta and pivot.
  ClassTable<RectTransform, Transform>(s, p)
      .Meta()
      .Var<&RectTransform::anchoredPosition, &RectTransform::set_anchoredPosition>("anchoredPosition")
      .Var<&RectTransform::sizeDelta, &RectTransform::set_sizeDelta>("sizeDelta")
      .Var<&RectTransform::pivot, &RectTransform::set_pivot>("pivot")
      .ReadOnly<&RectTransform::rect>("rect");
}

void BindCanvas(LuaState& s, const Place& p) {
  ClassTable<Canvas, Behaviour>(s, p).Meta().Var<&Canvas::sortingOrder>("sortingOrder");
}

void BindCanvasGroup(LuaState& s, const Place& p) {
  ClassTable<si::CanvasGroup, Behaviour>(s, p)
      .Meta()
      .Var<&si::CanvasGroup::alpha>("alpha")
      .Var<&si::CanvasGroup::interactable>("interactable")
      .Var<&si::CanvasGroup::blocksRaycasts>("blocksRaycasts");
}

void BindCamera(LuaState& s, const Place& p) {
  using C = Camera;
  // Among the writable instance properties, aspect alone goes through a setter; the others are
  // written straight to the field. main and allCameras are Statics with a getter and no setter, so
  // they are read as Camera.main and cannot be assigned.
  ClassTable<C, Behaviour>(s, p)
      .Fn("Render", Function<C, &C::Render>)
      .Fn("WorldToScreenPoint", Function<C, &C::WorldToScreenPoint>)
      .Fn("ScreenToWorldPoint", Function<C, &C::ScreenToWorldPoint>)
      .Fn("WorldToViewportPoint", Function<C, &C::WorldToViewportPoint>)
      .Fn("ViewportToWorldPoint", Function<C, &C::ViewportToWorldPoint>)
      .Fn("ScreenToViewportPoint", Function<C, &C::ScreenToViewportPoint>)
      .Fn("ViewportToScreenPoint", Function<C, &C::ViewportToScreenPoint>)
      .Fn("ScreenPointToRay", Function<C, &C::ScreenPointToRay>)
      .Fn("ResetAspect", Function<C, &C::ResetAspect>)
      .Meta()
      .Var<&C::fieldOfView>("fieldOfView")
      .Var<&C::nearClipPlane>("nearClipPlane")
      .Var<&C::farClipPlane>("farClipPlane")
      .Var<&C::orthographic>("orthographic")
      .Var<&C::orthographicSize>("orthographicSize")
      .Var<&C::depth>("depth")
      .Var<&C::cullingMask>("cullingMask")
      .Var<&C::rect>("rect")
      .Var<&C::backgroundColor>("backgroundColor")
      .Var<&C::clearFlags>("clearFlags")
      .Var<&C::depthTextureMode>("depthTextureMode")
      .Var<&C::targetTexture>("targetTexture")
      .Var<&C::aspect, &C::set_aspect>("aspect")
      .ReadOnly<&C::pixelRect>("pixelRect")
      .Static<&MainCamera>("main")
      .Static<&AllCameras>("allCameras");
}

void BindRenderer(LuaState& s, const Place& p) {
  // No material property is bound at this level, because where it is kept depends on the renderer:
  // mesh and skinned renderers have a sharedMaterial field, while sprite renderers use a slot
  // beside the object. Each of those binders chooses its own accessors.
  ClassTable<Renderer, Behaviour>(s, p)
      .Meta()
      .Var<&Renderer::localBounds>("localBounds")
      .ReadOnly<&Renderer::bounds>("bounds")
      .ReadOnly<&Renderer::isVisible>("isVisible");
}

void BindMeshRenderer(LuaState& s, const Place& p) {
  // Reading material can create an instance for this renderer, while reading sharedMaterial just
  // returns the field. A script that only inspects the material should therefore use
  // sharedMaterial.
  ClassTable<MeshRenderer, Renderer>(s, p)
      .Meta()
      .Var<&MeshRenderer::sharedMaterial>("sharedMaterial")
      .Var<&OwnMaterial<MeshRenderer>, &SetOwnMaterial<MeshRenderer>>("material");
}

void BindSkinnedMeshRenderer(LuaState& s, const Place& p) {
  using R = SkinnedMeshRenderer;
  // Uses the same OwnMaterial templates as MeshRenderer; they compile for a renderer type that has
  // a sharedMaterial member and GetInstanceID.
  ClassTable<R, Renderer>(s, p)
      .Meta()
      .Var<&R::sharedMesh>("sharedMesh")
      .Var<&R::sharedMaterial>("sharedMaterial")
      .Var<&OwnMaterial<R>, &SetOwnMaterial<R>>("material")
      .Var<&R::bones>("bones")
      .Var<&R::updateWhenOffscreen>("updateWhenOffscreen");
}

void BindMeshFilter(LuaState& s, const Place& p) {
  ClassTable<MeshFilter, Component>(s, p).Meta().Var<&MeshFilter::sharedMesh>("sharedMesh");
}

void BindSpriteRenderer(LuaState& s, const Place& p) {
  using R = si::SpriteRenderer;
  // Both material properties share one setter and differ in the getter: sharedMaterial reads the
  // slot as it is, and material asks for the renderer's own one. The OwnMaterial template is not
  // used here, as this class has its material stored outside itself.
  ClassTable<R, Renderer>(s, p)
      .Meta()
      .Var<&R::sprite>("sprite")
      .Var<&R::color>("color")
      .Var<&SlotMaterial, &SetSlotMaterial>("sharedMaterial")
      .Var<&OwnSlotMaterial, &SetSlotMaterial>("material")
      .Var<&R::flipX>("flipX")
      .Var<&R::flipY>("flipY");
}

void BindParticleSystemRenderer(LuaState& s, const Place& p) {
  // sortingOrder is not part of the Renderer table, so this binder and BindTilemapRenderer each
  // add it for their own class.
  ClassTable<si::ParticleSystemRenderer, Renderer>(s, p).Meta().Var<&si::ParticleSystemRenderer::sortingOrder>(
      "sortingOrder");
}

void BindLineRenderer(LuaState& s, const Place& p) {
  using R = si::LineRenderer;
  // positionCount is written through set_positionCount, while the two widths are plain fields.
  ClassTable<R, Renderer>(s, p)
      .Fn("SetPosition", Function<R, &R::SetPosition>)
      .Fn("GetPosition", Function<R, &R::GetPosition>)
      .Meta()
      .Var<&R::startWidth>("startWidth")
      .Var<&R::endWidth>("endWidth")
      .Var<&R::positionCount, &R::set_positionCount>("positionCount");
}

void BindTrailRenderer(LuaState& s, const Place& p) {
  using R = si::TrailRenderer;
  ClassTable<R, Renderer>(s, p).Fn("Clear", Function<R, &R::Clear>).Meta().Var<&R::time>("time").Var<&R::emitting>(
      "emitting");
}

void BindAnimation(LuaState& s, const Place& p) {
  using A = Animation;
  // IsPlaying and isPlaying differ by one capital letter but are separate things: the method takes
  // a clip name, the property takes nothing. SelfFunction wraps the free shims that receive the
  // animation first, and Function wraps real members such as Stop. a:Play() reaches PlayDefault
  // and a:Play("run") reaches PlayNamed.
  ClassTable<A, Behaviour>(s, p)
      .Fn("AddClip", SelfFunction<A, &AddClip>)
      .Fn("Play", Overloads<A, SelfFn<&PlayDefault>, SelfFn<&PlayNamed>>)
      .Fn("Stop", Function<A, &A::Stop>)
      .Fn("IsPlaying", SelfFunction<A, &IsPlayingNamed>)
      .Meta()
      .Var<&A::clip>("clip")
      .Var<&A::playAutomatically>("playAutomatically")
      .ReadOnly<&A::isPlaying>("isPlaying");
}

void BindAnimationClip(LuaState& s, const Place& p) {
  // Constructors are registered under the name New and not given to Meta, in line with GameObject.
  // A clip can be created empty or with one string.
  ClassTable<AnimationClip, Object>(s, p)
      .Fn("AddEvent", Function<AnimationClip, &AnimationClip::AddEvent>)
      .Fn("New", Constructors<AnimationClip, New<>, New<std::string>>)
      .Meta()
      .Var<&AnimationClip::length>("length")
      .Var<&AnimationClip::wrapMode>("wrapMode");
}

void BindAnimationEvent(LuaState& s, const Place& p) {
  using E = AnimationEvent;
  // A plain value class that a script creates, fills in and hands to AddEvent of an AnimationClip.
  // Setting the fields before that call avoids depending on whether the clip keeps its own copy.
  ClassTable<E>(s, p)
      .Meta(Constructors<E, New<>>)
      .Var<&E::time>("time")
      .Var<&E::functionName>("functionName")
      .Var<&E::intParameter>("intParameter")
      .Var<&E::floatParameter>("floatParameter")
      .Var<&E::stringParameter>("stringParameter");
}

void BindAnimator(LuaState& s, const Place& p) {
  using A = si::Animator;
  ClassTable<A, Behaviour>(s, p)
      .Fn("Play", Function<A, &A::Play>)
      .Meta()
      .Var<&A::speed>("speed")
      .Var<&A::applyRootMotion>("applyRootMotion");
}

void BindAudioClip(LuaState& s, const Place& p) {
  using C = si::AudioClip;
  // All four properties are read-only, so a script settles a clip's format when it calls Create
  // and cannot alter it afterwards through this table.
  ClassTable<C, Object>(s, p)
      .Fn("Create", Function<C, &C::Create>)
      .Meta()
      .ReadOnly<&ClipLength>("length")
      .ReadOnly<&C::samples>("samples")
      .ReadOnly<&C::channels>("channels")
      .ReadOnly<&C::frequency>("frequency");
}

void BindAudioSource(LuaState& s, const Place& p) {
  using A = si::AudioSource;
  // isPlaying reports state and has no setter; playback is controlled with Play and Stop, while
  // the sound settings are plain fields.
  ClassTable<A, Behaviour>(s, p)
      .Fn("Play", Function<A, &A::Play>)
      .Fn("Stop", Function<A, &A::Stop>)
      .Meta()
      .Var<&A::clip>("clip")
      .Var<&A::volume>("volume")
      .Var<&A::pitch>("pitch")
      .Var<&A::loop>("loop")
      .Var<&A::mute>("mute")
      .ReadOnly<&A::isPlaying>("isPlaying");
}

void BindAudioListener(LuaState& s, const Place& p) {
  using A = si::AudioListener;
  // Both properties are Statics with a getter and a setter, so they belong to the class and not to
  // one listener: AudioListener.volume = 0.5 needs no instance and is shared by all of them.
  ClassTable<A, Behaviour>(s, p)
      .Meta()
      .Static<&A::volume, &A::set_volume>("volume")
      .Static<&A::pause, &A::set_pause>("pause");
}

void BindAudioMixer(LuaState& s, const Place& p) { ClassOnly<si::AudioMixer, Object>(s, p); }

// Registered without members so that scripts can name the general collider type; BoxCollider
// builds on it and adds its shape.
void BindCollider(LuaState& s, const Place& p) { ClassOnly<Collider, Behaviour>(s, p); }

void BindBoxCollider(LuaState& s, const Place& p) {
  ClassTable<BoxCollider, Collider>(s, p).Meta().Var<&BoxCollider::center>("center").Var<&BoxCollider::size>("size");
}

void BindRigidbody(LuaState& s, const Place& p) {
  using R = si::Rigidbody;
  ClassTable<R, Component>(s, p)
      .Meta()
      .Var<&R::mass>("mass")
      .Var<&R::isKinematic>("isKinematic")
      .Var<&R::useGravity>("useGravity")
      .Var<&R::velocity>("velocity");
}

void BindParticleSystem(LuaState& s, const Place& p) {
  using P = ParticleSystem;
  // main has a setter but emission does not. Changed main settings are returned by assigning the
  // whole module, whereas emission is altered through the enabled property of the module it
  // yields.
  ClassTable<P, Component>(s, p)
      .Fn("Emit", SelfFunction<P, &EmitCount>)
      .Fn("Simulate", Function<P, &P::Simulate>)
      .Fn("Clear", Function<P, &P::Clear>)
      .Meta()
      .Var<&MainOf, &SetMainOf>("main")
      .ReadOnly<&Emission>("emission")
      .ReadOnly<&P::particleCount>("particleCount");
}

void BindMainModule(LuaState& s, const Place& p) {
  using M = ParticleSystem::MainModule;
  // No constructor is bound, so a script obtains a module from the main property of a particle
  // system. Since that getter copies, writes to these fields stay in the copy until it is assigned
  // back.
  ClassTable<M>(s, p)
      .Meta()
      .Var<&M::startLifetime>("startLifetime")
      .Var<&M::startSize>("startSize")
      .Var<&M::startSpeed>("startSpeed")
      .Var<&M::startRotation>("startRotation")
      .Var<&M::startColor>("startColor")
      .Var<&M::maxParticles>("maxParticles");
}

void BindEmissionModule(LuaState& s, const Place& p) {
  using M = ParticleSystem::EmissionModule;
  // enabled goes through set_enabled and is not a bare field write, in contrast to the fields of
  // MainModule. Scripts get this module from the read-only emission property.
  ClassTable<M>(s, p).Meta().Var<&M::enabled, &M::set_enabled>("enabled");
}

void BindLight(LuaState& s, const Place& p) {
  using L = si::Light;
  ClassTable<L, Behaviour>(s, p).Meta().Var<&L::color>("color").Var<&L::intensity>("intensity").Var<&L::range>("range");
}

void BindTilemap(LuaState& s, const Place& p) {
  using T = si::Tilemap;
  ClassTable<T, Behaviour>(s, p).Meta().Var<&T::color>("color").Var<&T::tileAnchor>("tileAnchor");
}

void BindTilemapRenderer(LuaState& s, const Place& p) {
  ClassTable<si::TilemapRenderer, Renderer>(s, p).Meta().Var<&si::TilemapRenderer::sortingOrder>("sortingOrder");
}

// Has neither a base nor members, so to a script the handle is opaque: it can be kept and passed
// on, but nothing can be read from it.
void BindRoutineHandle(LuaState& s, const Place& p) { ClassOnly<RoutineHandle>(s, p); }

}  // namespace kvl::registry::engine_wraps
