// Static libraries of the engine, and its value classes and enumerations.
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Graphics.h"
#include "platform/engine/Input.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/Physics.h"
#include "platform/engine/RenderTexture.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ScreenCapture.h"
#include "platform/engine/TextGenerator.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/Animation.h"
#include "platform/engine/standin/Values.h"
#include "script/registry/Platform.h"

namespace kvl::registry::engine_wraps {

using namespace kvl::engine;
using namespace kvl::lua;
namespace si = kvl::engine::standin;

namespace {

// Application.
std::string Platform() { return RuntimePlatformName(Application::platform()); }
RuntimePlatform PlatformValue() { return Application::platform(); }

// Debug: any value is logged as its text form.
void LogText(std::string_view m) { Debug::Log(m); }
void LogWarningText(std::string_view m) { Debug::LogWarning(m); }
void LogErrorText(std::string_view m) { Debug::LogError(m); }

// Physics: the hit as a result, nil when nothing is hit.
std::shared_ptr<RaycastHit> RaycastOnce(Ray ray, float maxDistance, int layerMask) {
  auto hit = std::make_shared<RaycastHit>();
  return Physics::Raycast(ray, *hit, maxDistance, layerMask) ? hit : nullptr;
}

// Scene manager.
void LoadByIndex(int index) { SceneManager::LoadScene(index); }
void LoadByName(std::string_view name) { SceneManager::LoadScene(name); }
std::shared_ptr<AsyncOperation> LoadAsyncByIndex(int index) { return SceneManager::LoadSceneAsync(index); }
std::shared_ptr<AsyncOperation> LoadAsyncByName(std::string_view name) { return SceneManager::LoadSceneAsync(name); }

std::string StringOrEmpty(const std::string& key) { return si::PlayerPrefs::GetString(key); }

int SleepNever() { return SleepTimeout::NeverSleep; }
int SleepSystem() { return SleepTimeout::SystemSetting; }

float ScreenDpi() { return Screen::dpi(); }

Vector3 RayPoint(Ray& r, float distance) { return r.GetPoint(distance); }
Vector3 RayOrigin(Ray& r) { return r.origin; }
Vector3 RayDirection(Ray& r) { return r.direction; }
std::shared_ptr<Ray> MakeRay(Vector3 origin, Vector3 direction) {
  return std::make_shared<Ray>(Ray{origin, direction.normalized()});
}

Matrix4x4 MatrixIdentity() { return Matrix4x4::identity(); }
Matrix4x4 MatrixTRS(Vector3 t, Quaternion r, Vector3 s) { return Matrix4x4::TRS(t, r, s); }
Vector3 MultiplyPoint(Matrix4x4& m, Vector3 p) { return m.MultiplyPoint(p); }
Matrix4x4 Inverse(Matrix4x4& m) { return m.inverse(); }

Color32 MakeColor32(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return Color32{r, g, b, a}; }

}  // namespace

void BindApplication(LuaState& s, const Place& p) {
  using A = Application;
  StaticLib(s, p)
      .Fn("Quit", Overloads<A, Fn<&A::Quit, 0>>)
      .Var<&PlatformValue>("platform")
      .Var<&Platform>("platformName")
      .Var<&A::isEditor>("isEditor")
      .Var<&A::isMobilePlatform>("isMobilePlatform")
      .Var<&A::dataPath>("dataPath")
      .Var<&A::streamingAssetsPath>("streamingAssetsPath")
      .Var<&A::persistentDataPath>("persistentDataPath")
      .Var<&A::temporaryCachePath>("temporaryCachePath")
      .Var<&A::version>("version")
      .Var<&A::identifier>("identifier")
      .Var<&A::productName>("productName")
      .Var<&A::systemLanguage>("systemLanguage")
      .Var<&A::internetReachability>("internetReachability")
      .Var<&A::targetFrameRate, &A::set_targetFrameRate>("targetFrameRate")
      .Var<&A::runInBackground, &A::set_runInBackground>("runInBackground")
      .Var<&A::isFocused>("isFocused");
}

void BindSleepTimeout(LuaState& s, const Place& p) {
  StaticLib(s, p).Var<&SleepNever>("NeverSleep").Var<&SleepSystem>("SystemSetting");
}

void BindResources(LuaState& s, const Place& p) {
  using R = si::Resources;
  StaticLib(s, p).Fn("Load", Function<R, &R::Load>).Fn("UnloadUnusedAssets", Function<R, &R::UnloadUnusedAssets>);
}

void BindTime(LuaState& s, const Place& p) {
  using T = Time;
  StaticLib(s, p)
      .Var<&T::time>("time")
      .Var<&T::deltaTime>("deltaTime")
      .Var<&T::unscaledDeltaTime>("unscaledDeltaTime")
      .Var<&T::unscaledTime>("unscaledTime")
      .Var<&T::fixedDeltaTime, &T::set_fixedDeltaTime>("fixedDeltaTime")
      .Var<&T::fixedTime>("fixedTime")
      .Var<&T::frameCount>("frameCount")
      .Var<&T::realtimeSinceStartup>("realtimeSinceStartup")
      .Var<&T::timeScale, &T::set_timeScale>("timeScale")
      .Var<&T::timeSinceLevelLoad>("timeSinceLevelLoad");
}

void BindScreen(LuaState& s, const Place& p) {
  using S = Screen;
  StaticLib(s, p)
      .Fn("SetResolution", Function<S, &S::SetResolution>)
      .Var<&S::width>("width")
      .Var<&S::height>("height")
      .Var<&ScreenDpi>("dpi")
      .Var<&S::safeArea>("safeArea")
      .Var<&S::orientation, &S::set_orientation>("orientation")
      .Var<&S::sleepTimeout, &S::set_sleepTimeout>("sleepTimeout");
}

void BindInput(LuaState& s, const Place& p) {
  using I = Input;
  StaticLib(s, p)
      // The pointer of a headless run is moved and pressed by scripts.
      .Fn("InjectMousePosition", Function<I, &I::InjectMousePosition>)
      .Fn("InjectMouseButton", Function<I, &I::InjectMouseButton>)
      .Fn("GetMouseButton", Function<I, &I::GetMouseButton>)
      .Fn("GetMouseButtonDown", Function<I, &I::GetMouseButtonDown>)
      .Fn("GetMouseButtonUp", Function<I, &I::GetMouseButtonUp>)
      .Fn("GetTouch", Function<I, &I::GetTouch>)
      .Fn("GetAxis", Function<I, &I::GetAxis>)
      .Fn("InjectMousePosition", Function<I, &I::InjectMousePosition>)
      .Fn("InjectMouseButton", Function<I, &I::InjectMouseButton>)
      .Fn("InjectTouches", Function<I, &I::InjectTouches>)
      .Fn("InjectAxis", Function<I, &I::InjectAxis>)
      .Fn("ResetInput", Function<I, &I::ResetInput>)
      .Var<&I::mousePosition>("mousePosition")
      .Var<&I::mousePresent>("mousePresent")
      .Var<&I::touchCount>("touchCount");
}

void BindDebug(LuaState& s, const Place& p) {
  StaticLib(s, p)
      .Fn("Log", Function<Debug, &LogText>)
      .Fn("LogWarning", Function<Debug, &LogWarningText>)
      .Fn("LogError", Function<Debug, &LogErrorText>);
}

void BindPhysics(LuaState& s, const Place& p) {
  StaticLib(s, p).Fn("Raycast", Overloads<Physics, Fn<&RaycastOnce, 1000000, Physics::kDefaultRaycastLayers>>);
}

void BindPlayerPrefs(LuaState& s, const Place& p) {
  using P = si::PlayerPrefs;
  StaticLib(s, p)
      .Fn("SetInt", Function<P, &P::SetInt>)
      .Fn("GetInt", Overloads<P, Fn<&P::GetInt, 0>>)
      .Fn("SetFloat", Function<P, &P::SetFloat>)
      .Fn("GetFloat", Overloads<P, Fn<&P::GetFloat, 0>>)
      .Fn("SetString", Function<P, &P::SetString>)
      .Fn("GetString", Overloads<P, Fn<&StringOrEmpty>, Fn<&P::GetString>>)
      .Fn("HasKey", Function<P, &P::HasKey>)
      .Fn("DeleteKey", Function<P, &P::DeleteKey>)
      .Fn("DeleteAll", Function<P, &P::DeleteAll>)
      .Fn("Save", Function<P, &P::Save>);
}

void BindRandom(LuaState& s, const Place& p) {
  using R = si::Random;
  // Two numbers: integers pick the integer form, as the engine's overloads do.
  StaticLib(s, p)
      .Fn("InitState", Function<R, &R::InitState>)
      .Fn("Range", Function<R, &R::Range>)
      .Fn("RangeInt", Function<R, &R::RangeInt>)
      .Var<&R::value>("value");
}

void BindGraphics(LuaState& s, const Place& p) {
  StaticLib(s, p).Var<&Graphics::invertCulling, &Graphics::set_invertCulling>("invertCulling");
}

void BindScreenCapture(LuaState& s, const Place& p) {
  using C = ScreenCapture;
  StaticLib(s, p)
      .Fn("CaptureScreenshotAsTexture", Function<C, &C::CaptureScreenshotAsTexture>)
      .Var<&C::frameRendered>("frameRendered");
}

void BindSceneManager(LuaState& s, const Place& p) {
  using M = SceneManager;
  StaticLib(s, p)
      .Fn("LoadScene", Overloads<M, Fn<&LoadByIndex>, Fn<&LoadByName>>)
      .Fn("LoadSceneAsync", Overloads<M, Fn<&LoadAsyncByIndex>, Fn<&LoadAsyncByName>>)
      .Fn("GetActiveScene", Function<M, &M::GetActiveScene>)
      .Var<&M::sceneCount>("sceneCount")
      .Var<&M::sceneCountInBuildSettings>("sceneCountInBuildSettings");
}

void BindGUI(LuaState& s, const Place& p) {
  using G = si::GUI;
  ClassTable<G>(s, p)
      .Meta()
      .Static<&G::enabled, &G::set_enabled>("enabled")
      .Static<&G::depth, &G::set_depth>("depth");
}

// ---------------------------------------------------------------- value classes

void BindVector2(LuaState& s, const Place& p) { ValueType<Vector2>(s, p); }
void BindVector3(LuaState& s, const Place& p) { ValueType<Vector3>(s, p); }
void BindVector4(LuaState& s, const Place& p) { ValueType<Vector4>(s, p); }
void BindQuaternion(LuaState& s, const Place& p) { ValueType<Quaternion>(s, p); }
void BindColor(LuaState& s, const Place& p) { ValueType<Color>(s, p); }
void BindRect(LuaState& s, const Place& p) { ValueType<Rect>(s, p); }
void BindBounds(LuaState& s, const Place& p) { ValueType<Bounds>(s, p); }
void BindLayerMask(LuaState& s, const Place& p) { ValueType<LayerMask>(s, p); }

void BindTouch(LuaState& s, const Place& p) {
  ClassTable<Touch>(s, p)
      .Meta(Constructors<Touch, New<>>)
      .Var<&Touch::fingerId>("fingerId")
      .Var<&Touch::position>("position")
      .Var<&Touch::deltaPosition>("deltaPosition")
      .Var<&Touch::phase>("phase");
}

void BindRay(LuaState& s, const Place& p) {
  ClassTable<Ray>(s, p)
      .Fn("GetPoint", SelfFunction<Ray, &RayPoint>)
      .Meta(Constructors<Ray, Fn<&MakeRay>>)
      .ReadOnly<&RayOrigin>("origin")
      .ReadOnly<&RayDirection>("direction");
}

void BindRaycastHit(LuaState& s, const Place& p) {
  ClassTable<RaycastHit>(s, p)
      .Meta()
      .ReadOnly<&RaycastHit::collider>("collider")
      .ReadOnly<&RaycastHit::point>("point")
      .ReadOnly<&RaycastHit::distance>("distance");
}

void BindMatrix4x4(LuaState& s, const Place& p) {
  using M = Matrix4x4;
  ClassTable<M>(s, p)
      .Fn("TRS", Function<M, &MatrixTRS>)
      .Fn("MultiplyPoint", SelfFunction<M, &MultiplyPoint>)
      .Meta(Constructors<M, New<>>)
      .Static<&MatrixIdentity>("identity")
      .ReadOnly<&Inverse>("inverse");
}

void BindColor32(LuaState& s, const Place& p) {
  ClassTable<Color32>(s, p)
      .Meta(Constructors<Color32, Fn<&MakeColor32>>)
      .Var<&Color32::r>("r")
      .Var<&Color32::g>("g")
      .Var<&Color32::b>("b")
      .Var<&Color32::a>("a");
}

void BindAnimationCurve(LuaState& s, const Place& p) {
  using C = si::AnimationCurve;
  ClassTable<C>(s, p)
      .Fn("AddKey", Function<C, &C::AddKey>)
      .Fn("Evaluate", Function<C, &C::Evaluate>)
      .Meta(Constructors<C, New<>>)
      .ReadOnly<&C::length>("length");
}

void BindKeyframe(LuaState& s, const Place& p) {
  using K = si::Keyframe;
  ClassTable<K>(s, p).Meta(Constructors<K, New<>>).Var<&K::time>("time").Var<&K::value>("value");
}

void BindWaitForSeconds(LuaState& s, const Place& p) {
  using W = si::WaitForSeconds;
  ClassTable<W>(s, p).Meta(Constructors<W, New<float>>).ReadOnly<&W::seconds>("seconds");
}
void BindWaitForSecondsRealtime(LuaState& s, const Place& p) {
  using W = si::WaitForSecondsRealtime;
  ClassTable<W>(s, p).Meta(Constructors<W, New<float>>).ReadOnly<&W::seconds>("seconds");
}
void BindWaitForEndOfFrame(LuaState& s, const Place& p) { ClassWithNew<si::WaitForEndOfFrame>(s, p); }
void BindWaitForFixedUpdate(LuaState& s, const Place& p) { ClassWithNew<si::WaitForFixedUpdate>(s, p); }

void BindTextGenerationSettings(LuaState& s, const Place& p) {
  using T = TextGenerationSettings;
  ClassTable<T>(s, p)
      .Meta(Constructors<T, New<>>)
      .Var<&T::fontSize>("fontSize")
      .Var<&T::lineSpacing>("lineSpacing")
      .Var<&T::richText>("richText")
      .Var<&T::generationExtents>("generationExtents");
}

void BindUILineInfo(LuaState& s, const Place& p) {
  using U = UILineInfo;
  ClassTable<U>(s, p)
      .Meta()
      .ReadOnly<&U::startCharIdx>("startCharIdx")
      .ReadOnly<&U::height>("height")
      .ReadOnly<&U::topY>("topY");
}

namespace {
void PopulateText(TextGenerator& g, std::string_view text, const TextGenerationSettings& settings) {
  g.Populate(text, settings);
}
std::vector<UILineInfo> Lines(TextGenerator& g) { return g.lines(); }
}  // namespace

void BindTextGenerator(LuaState& s, const Place& p) {
  using G = TextGenerator;
  ClassTable<G>(s, p)
      .Fn("Populate", SelfFunction<G, &PopulateText>)
      .Meta(Constructors<G, New<>, New<int>>)
      .ReadOnly<&Lines>("lines")
      .ReadOnly<&G::lineCount>("lineCount")
      .ReadOnly<&G::characterCount>("characterCount");
}

void BindBoneWeight(LuaState& s, const Place& p) {
  using B = BoneWeight;
  ClassTable<B>(s, p)
      .Meta(Constructors<B, New<>>)
      .Var<&B::boneIndex0>("boneIndex0")
      .Var<&B::weight0>("weight0")
      .Var<&B::boneIndex1>("boneIndex1")
      .Var<&B::weight1>("weight1");
}

void BindCombineInstance(LuaState& s, const Place& p) {
  using C = CombineInstance;
  ClassTable<C>(s, p).Meta(Constructors<C, New<>>).Var<&C::mesh>("mesh").Var<&C::subMeshIndex>("subMeshIndex");
}

void BindScene(LuaState& s, const Place& p) {
  ClassTable<Scene>(s, p)
      .Fn("IsValid", Function<Scene, &Scene::IsValid>)
      .Fn("GetRootGameObjects", Function<Scene, &Scene::GetRootGameObjects>)
      .Meta()
      .ReadOnly<&Scene::name>("name")
      .ReadOnly<&Scene::buildIndex>("buildIndex")
      .ReadOnly<&Scene::handle>("handle")
      .ReadOnly<&Scene::isLoaded>("isLoaded")
      .ReadOnly<&Scene::rootCount>("rootCount");
}

// ---------------------------------------------------------------- enumerations

namespace {
constexpr EnumValue<LogType> kLogType[] = {{"Error", LogType::Error},
                                           {"Assert", LogType::Assert},
                                           {"Warning", LogType::Warning},
                                           {"Log", LogType::Log},
                                           {"Exception", LogType::Exception}};
constexpr EnumValue<RuntimePlatform> kRuntimePlatform[] = {
    {"Android", RuntimePlatform::Android},           {"IPhonePlayer", RuntimePlatform::IPhonePlayer},
    {"WindowsPlayer", RuntimePlatform::WindowsPlayer}, {"WindowsEditor", RuntimePlatform::WindowsEditor},
    {"OSXEditor", RuntimePlatform::OSXEditor},       {"LinuxEditor", RuntimePlatform::LinuxEditor},
    {"LinuxPlayer", RuntimePlatform::LinuxPlayer},   {"OSXPlayer", RuntimePlatform::OSXPlayer}};
constexpr EnumValue<NetworkReachability> kReachability[] = {
    {"NotReachable", NetworkReachability::NotReachable},
    {"ReachableViaCarrierDataNetwork", NetworkReachability::ReachableViaCarrierDataNetwork},
    {"ReachableViaLocalAreaNetwork", NetworkReachability::ReachableViaLocalAreaNetwork}};
constexpr EnumValue<TouchPhase> kTouchPhase[] = {{"Began", TouchPhase::Began},
                                                 {"Moved", TouchPhase::Moved},
                                                 {"Stationary", TouchPhase::Stationary},
                                                 {"Ended", TouchPhase::Ended},
                                                 {"Canceled", TouchPhase::Canceled}};
constexpr EnumValue<ScreenOrientation> kOrientation[] = {
    {"Portrait", ScreenOrientation::Portrait},
    {"PortraitUpsideDown", ScreenOrientation::PortraitUpsideDown},
    {"LandscapeLeft", ScreenOrientation::LandscapeLeft},
    {"LandscapeRight", ScreenOrientation::LandscapeRight},
    {"AutoRotation", ScreenOrientation::AutoRotation}};
constexpr EnumValue<CameraClearFlags> kClearFlags[] = {{"Skybox", CameraClearFlags::Skybox},
                                                       {"SolidColor", CameraClearFlags::SolidColor},
                                                       {"Depth", CameraClearFlags::Depth},
                                                       {"Nothing", CameraClearFlags::Nothing}};
constexpr EnumValue<TextureWrapMode> kTextureWrap[] = {
    {"Repeat", TextureWrapMode::Repeat}, {"Clamp", TextureWrapMode::Clamp}, {"Mirror", TextureWrapMode::Mirror}};
constexpr EnumValue<WrapMode> kWrapMode[] = {{"Once", WrapMode::Once}, {"Loop", WrapMode::Loop}};
constexpr EnumValue<Space> kSpace[] = {{"World", Space::World}, {"Self", Space::Self}};
constexpr EnumValue<TextAnchor> kTextAnchor[] = {
    {"UpperLeft", TextAnchor::UpperLeft},   {"UpperCenter", TextAnchor::UpperCenter},
    {"UpperRight", TextAnchor::UpperRight}, {"MiddleLeft", TextAnchor::MiddleLeft},
    {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
    {"LowerLeft", TextAnchor::LowerLeft},   {"LowerCenter", TextAnchor::LowerCenter},
    {"LowerRight", TextAnchor::LowerRight}};
constexpr EnumValue<si::FontStyle> kFontStyle[] = {{"Normal", si::FontStyle::Normal},
                                                   {"Bold", si::FontStyle::Bold},
                                                   {"Italic", si::FontStyle::Italic},
                                                   {"BoldAndItalic", si::FontStyle::BoldAndItalic}};
constexpr EnumValue<si::TextClipping> kTextClipping[] = {{"Overflow", si::TextClipping::Overflow},
                                                         {"Clip", si::TextClipping::Clip}};
using K = si::KeyCode;
constexpr EnumValue<K> kKeyCode[] = {
    {"None", K::None},       {"Backspace", K::Backspace}, {"Tab", K::Tab},         {"Return", K::Return},
    {"Escape", K::Escape},   {"Space", K::Space},         {"Alpha0", K::Alpha0},   {"Alpha1", K::Alpha1},
    {"Alpha2", K::Alpha2},   {"Alpha3", K::Alpha3},       {"Alpha4", K::Alpha4},   {"Alpha5", K::Alpha5},
    {"Alpha6", K::Alpha6},   {"Alpha7", K::Alpha7},       {"Alpha8", K::Alpha8},   {"Alpha9", K::Alpha9},
    {"A", K::A},             {"D", K::D},                 {"S", K::S},             {"W", K::W},
    {"UpArrow", K::UpArrow}, {"DownArrow", K::DownArrow}, {"RightArrow", K::RightArrow},
    {"LeftArrow", K::LeftArrow}, {"Mouse0", K::Mouse0},   {"Mouse1", K::Mouse1},   {"Mouse2", K::Mouse2}};
}  // namespace

void BindLogType(LuaState& s, const Place& p) { EnumOf<LogType, kLogType>(s, p); }
void BindRuntimePlatform(LuaState& s, const Place& p) { EnumOf<RuntimePlatform, kRuntimePlatform>(s, p); }
void BindNetworkReachability(LuaState& s, const Place& p) { EnumOf<NetworkReachability, kReachability>(s, p); }
void BindTouchPhase(LuaState& s, const Place& p) { EnumOf<TouchPhase, kTouchPhase>(s, p); }
void BindScreenOrientation(LuaState& s, const Place& p) { EnumOf<ScreenOrientation, kOrientation>(s, p); }
void BindCameraClearFlags(LuaState& s, const Place& p) { EnumOf<CameraClearFlags, kClearFlags>(s, p); }
void BindTextureWrapMode(LuaState& s, const Place& p) { EnumOf<TextureWrapMode, kTextureWrap>(s, p); }
void BindWrapMode(LuaState& s, const Place& p) { EnumOf<WrapMode, kWrapMode>(s, p); }
void BindSpace(LuaState& s, const Place& p) { EnumOf<Space, kSpace>(s, p); }
void BindTextAnchor(LuaState& s, const Place& p) { EnumOf<TextAnchor, kTextAnchor>(s, p); }
void BindFontStyle(LuaState& s, const Place& p) { EnumOf<si::FontStyle, kFontStyle>(s, p); }
void BindTextClipping(LuaState& s, const Place& p) { EnumOf<si::TextClipping, kTextClipping>(s, p); }
void BindKeyCode(LuaState& s, const Place& p) { EnumOf<si::KeyCode, kKeyCode>(s, p); }

}  // namespace kvl::registry::engine_wraps
