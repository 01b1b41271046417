/*
 * Fills a Lua state with the tables, classes, enumerations, static libraries and callback
 * constructors that scripts can use. The layout is one flat constant table, kTree, in which Module
 * and End entries bracket what lies between them. MakePlan walks it once per process with a stack
 * of open paths and works out namespaces and constructor pointers. Bind then replays the resulting
 * steps on each state it is given, through one Registrar. Tree hands out the list gathered in the
 * same walk, so both rest on one source. Entry order is registration order.
 */
#include "script/registry/LuaBinder.h"

#include <lua.hpp>

#include <charconv>
#include <span>
#include <string>

#include "core/AsyncArgsWrap.h"
#include "core/GameUtilWrap.h"
#include "core/HttpHelperWrap.h"
#include "core/ZipUtilWrap.h"
#include "host/AssetLoaderWrap.h"
#include "host/AudioManagerWrap.h"
#include "host/ConfigWrap.h"
#include "host/DragScriptWrap.h"
#include "host/LoginManagerWrap.h"
#include "host/LuaManagerWrap.h"
#include "host/MouseDownScriptWrap.h"
#include "host/MouseUpScriptWrap.h"
#include "net/CRC16Wrap.h"
#include "net/QzByteArrayWrap.h"
#include "net/QzSocketWrap.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "platform/engine/standin/Interface.h"
#include "platform/lua/LuaState.h"
#include "platform/lua_engine/Bind.h"
#include "scene/AstarWrap.h"
#include "scene/BulletListWrap.h"
#include "scene/BulletWrap.h"
#include "scene/CameraMoveWrap.h"
#include "scene/CombineInstanceShipsManagerWrap.h"
#include "scene/FishAnimationWrap.h"
#include "scene/MergeRayMarchWrap.h"
#include "scene/MeshCombineEntityWrap.h"
#include "scene/MeshCombineMonoWrap.h"
#include "scene/MouseStateWrap.h"
#include "scene/PathFindManagerWrap.h"
#include "scene/PathLineWrap.h"
#include "scene/PathPointWrap.h"
#include "scene/PointWrap.h"
#include "scene/QzPathWrap.h"
#include "scene/SeagullListWrap.h"
#include "scene/SetRefractionAndReflectionWrap.h"
#include "script/callbacks/DelegateFactory.h"
#include "script/core/BehaviourScriptWrap.h"
#include "script/registry/Platform.h"
#include "services/ChannelSdkWrap.h"
#include "services/UserInfoWrap.h"
#include "ui/AnimationStartTimeWrap.h"
#include "ui/ButtonJxWrap.h"
#include "ui/Empty4RaycastWrap.h"
#include "ui/GameUtilRtlWrap.h"
#include "ui/HpHleperWrap.h"
#include "ui/InputEmojiFliterScriptWrap.h"
#include "ui/MaskControlWrap.h"
#include "ui/MultilanguageBaseWrap.h"
#include "ui/MultilanguageImageHelperWrap.h"
#include "ui/ScrollRectJxWrap.h"

namespace kvl {

using registry::HostWrap;
using registry::RegisterFn;
using Kind = LuaBinder::Kind;

namespace {

// ---------------------------------------------------------------- entries

enum class Op { Open, Close, Register, Constructor };

// One instruction of the flat tree. The factory functions below fill it by position, so a change
// in the order of the fields has to be made in them too. Bind calls fn for Register entries alone,
// which is why it may stay null in the others.
struct Entry {
  Op op;
  const char* name;
  // Goes only into the list behind Tree(). Bind picks its action from op, so a wrong kind would
  // change the report and not the registration. Module and End entries keep the default, which
  // nothing reads.
  Kind kind = Kind::Class;
  RegisterFn fn = nullptr;
  const char* ns = nullptr;  // full-name namespace when it is not the module path
  // Selects a callback constructor in DelegateFactory. No entry in the tree uses row 0, so 0 in a
  // Registration goes with an ordinary class, enumeration or library.
  int row = 0;
};

// Each Module needs its own End. Without the one that closes IO under base, for example, the next
// module would get the path base.IO.Collections instead of base.Collections, and the paths after
// it would be wrong too. A module may carry the name of a class registered earlier in the same
// parent, as Slider does in engine.UI; the class step then runs before the module step.
constexpr Entry Module(const char* name) { return {Op::Open, name}; }
// Closes the innermost open module, whatever its name, so the name is left empty. One End too many
// would in the end leave MakePlan working on an empty stack, which is undefined behaviour.
constexpr Entry End() { return {Op::Close, ""}; }
// ns is given only where the namespace differs from the place in the tables. FileInfo is listed
// directly in the global table, yet its binding function is told the namespace base.IO. With ns
// left null, the path of the enclosing module is used.
constexpr Entry Class(const char* name, RegisterFn fn, const char* ns = nullptr) {
  return {Op::Register, name, Kind::Class, fn, ns};
}
// Differs from Class in the recorded kind alone. What ends up in the state is decided by fn, so it
// has to be a function that binds an enumeration.
constexpr Entry Enum(const char* name, RegisterFn fn, const char* ns = nullptr) {
  return {Op::Register, name, Kind::Enum, fn, ns};
}
// Takes the same route through Bind as Class and Enum; the StaticLib kind shows up only in Tree().
constexpr Entry Static(const char* name, RegisterFn fn, const char* ns = nullptr) {
  return {Op::Register, name, Kind::StaticLib, fn, ns};
}
// The place of a callback constructor (registry row), filled by the callback bridge.
constexpr Entry Ctor(int row) { return {Op::Constructor, "", Kind::Constructor, nullptr, nullptr, row}; }

// GameUtil's binding takes its right-to-left members through a hook that the
// interface folder installs; installing is idempotent.
void BindGameUtil(lua::LuaState& state, const registry::Place&) {
  // Install comes first so that the hook is already set when Register builds the binding. Bind may
  // run for several states and passes here each time, which is why a repeated install has to be
  // harmless.
  GameUtilRtlWrap::Install();
  // The Place is left unnamed and is not passed on, so the name in the tree entry does not reach
  // this binding; changing it there alters only what Tree() reports.
  GameUtilWrap::Register(state);
}

using namespace registry::engine_wraps;
using namespace registry::base_wraps;
using namespace registry::sdk_wraps;

// ---------------------------------------------------------------- the tree

// clang-format off
constexpr Entry kTree[] = {
    Module(""),  // the global table: 39 host classes and 38 platform entries
      Class("Dictionary_string_object", BindObjectDictionary, "base.Collections.Generic"),  // 1
      Class("Dictionary_string_string", BindTextDictionary, "base.Collections.Generic"),
      Class("PointerEventData", BindPointerEventData, "engine.EventSystems"),
      Class("RaycastResult", BindRaycastResult, "engine.EventSystems"),
      Class("EventSystem", BindEventSystem, "engine.EventSystems"),                         // 5
      Class("SubmitEvent", BindSubmitEvent, "engine.UI.InputField"),
      Static("LuaLog", BindLuaLog),
      Class("ScriptDebugger", BindScriptDebugger),
      Class("DebuggerValue", BindDebuggerValue),
      Class("InlineSpriteGroup", BindInlineSpriteGroup),                                    // 10
      Class("CameraMove", HostWrap<&CameraMoveWrap::Register>),
      Class("MaskControl", HostWrap<&MaskControlWrap::Register>),
      Class("MultilanguageImageHelper", HostWrap<&MultilanguageImageHelperWrap::Register>),
      Class("InputEmojiFliterScript", HostWrap<&InputEmojiFliterScriptWrap::Register>),
      Class("WebRequest", BindWebRequest, "engine.Networking"),                             // 15
      Class("WebRequestAsyncOperation", BindWebRequestAsyncOperation, "engine.Networking"),
      Class("Uri", BindUri, "base"),
      Class("UploadHandler", BindUploadHandler, "engine.Networking"),
      Class("DownloadHandler", BindDownloadHandler, "engine.Networking"),
      Class("CertificateHandler", BindCertificateHandler, "engine.Networking"),             // 20
      Class("DownloadHandlerBuffer", BindDownloadHandlerBuffer, "engine.Networking"),
      Class("CRC16", HostWrap<&CRC16Wrap::Register>),
      Class("InlineSpriteInfo", BindInlineSpriteInfo),
      Static("GC", BindGC, "base"),
      Class("DragScript", HostWrap<&DragScriptWrap::Register>),  // 25
      Class("MergeRayMarch", HostWrap<&MergeRayMarchWrap::Register>),
      Class("Camera", BindCamera, "engine"),
      Class("GameObject", BindGameObject, "engine"),
      Static("Application", BindApplication, "engine"),
      Static("SleepTimeout", BindSleepTimeout, "engine"),                                   // 30
      Enum("KeyCode", BindKeyCode, "engine"),
      Enum("Space", BindSpace, "engine"),
      Static("Resources", BindResources, "engine"),
      Static("LuaProfiler", BindLuaProfiler),
      Class("AsyncArgs", HostWrap<&AsyncArgsWrap::Register>),  // 35
      Class("HpHleper", HostWrap<&HpHleperWrap::Register>),
      Class("AssetLoader", HostWrap<&AssetLoaderWrap::Register>),
      Class("Astar", HostWrap<&AstarWrap::Register>),
      Class("AnimationStartTime", HostWrap<&AnimationStartTimeWrap::Register>),
      Class("Bullet", HostWrap<&BulletWrap::Register>),  // 40
      Class("BulletList", HostWrap<&BulletListWrap::Register>),
      Class("GameUtil", BindGameUtil),
      Class("QzByteArray", HostWrap<&QzByteArrayWrap::Register>),
      Class("QzPath", HostWrap<&QzPathWrap::Register>),
      Class("QzSocket", HostWrap<&QzSocketWrap::Register>),  // 45
      Class("HttpHelper", HostWrap<&HttpHelperWrap::Register>),
      Class("MouseState", HostWrap<&MouseStateWrap::Register>),
      Class("PathLine", HostWrap<&PathLineWrap::Register>),
      Class("PathPoint", HostWrap<&PathPointWrap::Register>),
      Class("Point", HostWrap<&PointWrap::Register>),  // 50
      Class("SeagullList", HostWrap<&SeagullListWrap::Register>),
      Class("ZipUtil", HostWrap<&ZipUtilWrap::Register>),
      Class("Config", HostWrap<&ConfigWrap::Register>),
      Class("AudioManager", HostWrap<&AudioManagerWrap::Register>),
      Class("LoginManager", HostWrap<&LoginManagerWrap::Register>),  // 55
      Class("LuaManager", HostWrap<&LuaManagerWrap::Register>),
      Class("PathFindManager", HostWrap<&PathFindManagerWrap::Register>),
      Class("InlineText", BindInlineText),
      Class("InlineSpriteAsset", BindInlineSpriteAsset),
      Class("InlineSpriteGraphic", BindInlineSpriteGraphic),                                // 60
      Class("InlineSpriteManager", BindInlineSpriteManager),
      Enum("FontStyle", BindFontStyle, "engine"),
      Enum("TextClipping", BindTextClipping, "engine"),
      Static("File", BindFile, "base.IO"),
      Class("FileInfo", BindFileInfo, "base.IO"),                                           // 65
      Static("Directory", BindDirectory, "base.IO"),
      Class("FishAnimation", HostWrap<&FishAnimationWrap::Register>),
      Static("Analytics", BindAnalytics, "analytics"),
      Enum("TextAnchor", BindTextAnchor, "engine"),
      Class("MouseDownScript", HostWrap<&MouseDownScriptWrap::Register>),  // 70
      Class("MouseUpScript", HostWrap<&MouseUpScriptWrap::Register>),
      Class("BehaviourScript", HostWrap<&BehaviourScriptWrap::Register>),
      Class("SetRefractionAndReflection", HostWrap<&SetRefractionAndReflectionWrap::Register>),
      Class("CombineInstanceShipsManager", HostWrap<&CombineInstanceShipsManagerWrap::Register>),
      Class("MeshCombineMono", HostWrap<&MeshCombineMonoWrap::Register>),  // 75
      Class("MeshCombineEntity", HostWrap<&MeshCombineEntityWrap::Register>),
      Class("MultilanguageBase", HostWrap<&MultilanguageBaseWrap::Register>),

      Module("engine"),  // 71 classes, 8 enumerations, 9 static libraries
        Class("Object", BindObject),
        Class("Component", BindComponent),
        Class("Behaviour", BindBehaviour),
        Class("ScriptComponent", BindScriptComponent),
        Class("Transform", BindTransform),
        Class("RectTransform", BindRectTransform),
        Class("Canvas", BindCanvas),
        Class("CanvasGroup", BindCanvasGroup),
        Class("Renderer", BindRenderer),
        Class("MeshRenderer", BindMeshRenderer),                   // 10
        Class("SkinnedMeshRenderer", BindSkinnedMeshRenderer),
        Class("MeshFilter", BindMeshFilter),
        Class("SpriteRenderer", BindSpriteRenderer),
        Class("ParticleSystemRenderer", BindParticleSystemRenderer),
        Class("LineRenderer", BindLineRenderer),
        Class("TrailRenderer", BindTrailRenderer),
        Class("Mesh", BindMesh),
        Class("Material", BindMaterial),
        Class("Shader", BindShader),
        Class("Texture2D", BindTexture2D),                         // 20
        Class("RenderTexture", BindRenderTexture),
        Class("Sprite", BindSprite),
        Class("SpriteAtlas", BindSpriteAtlas),
        Class("Animation", BindAnimation),
        Class("AnimationClip", BindAnimationClip),
        Class("AnimationEvent", BindAnimationEvent),
        Class("Animator", BindAnimator),
        Class("AudioClip", BindAudioClip),
        Class("AudioSource", BindAudioSource),
        Class("AudioListener", BindAudioListener),                 // 30
        Class("Collider", BindCollider),
        Class("BoxCollider", BindBoxCollider),
        Class("Rigidbody", BindRigidbody),
        Class("ParticleSystem", BindParticleSystem),
        Class("Light", BindLight),
        Class("Font", BindFont),
        Class("GUI", BindGUI),
        Class("TextAsset", BindTextAsset),
        Class("AssetBundle", BindAssetBundle),
        Class("AssetBundleManifest", BindAssetBundleManifest),     // 40
        Class("AsyncOperation", BindAsyncOperation),
        Class("AssetBundleCreateRequest", BindAssetBundleCreateRequest),
        Class("AssetBundleRequest", BindAssetBundleRequest),
        Class("ResourceRequest", BindResourceRequest),
        Class("Hash128", BindHash128),
        Class("Touch", BindTouch),
        Class("Ray", BindRay),
        Class("RaycastHit", BindRaycastHit),
        Class("Matrix4x4", BindMatrix4x4),
        Class("Color32", BindColor32),                             // 50
        Class("AnimationCurve", BindAnimationCurve),
        Class("Keyframe", BindKeyframe),
        Class("WaitForSeconds", BindWaitForSeconds),
        Class("WaitForSecondsRealtime", BindWaitForSecondsRealtime),
        Class("WaitForEndOfFrame", BindWaitForEndOfFrame),
        Class("WaitForFixedUpdate", BindWaitForFixedUpdate),
        Class("RoutineHandle", BindRoutineHandle),
        Class("TextGenerator", BindTextGenerator),
        Class("TextGenerationSettings", BindTextGenerationSettings),
        Class("UILineInfo", BindUILineInfo),                       // 60
        Class("BoneWeight", BindBoneWeight),
        Class("CombineInstance", BindCombineInstance),
        Class("Scene", BindScene),
        Class("Vector2", BindVector2),
        Class("Vector3", BindVector3),
        Class("Vector4", BindVector4),
        Class("Quaternion", BindQuaternion),
        Class("Color", BindColor),
        Class("Rect", BindRect),
        Class("Bounds", BindBounds),                               // 70
        Class("LayerMask", BindLayerMask),
        Enum("LogType", BindLogType),
        Enum("RuntimePlatform", BindRuntimePlatform),
        Enum("NetworkReachability", BindNetworkReachability),
        Enum("TouchPhase", BindTouchPhase),
        Enum("ScreenOrientation", BindScreenOrientation),
        Enum("CameraClearFlags", BindCameraClearFlags),
        Enum("TextureWrapMode", BindTextureWrapMode),
        Enum("WrapMode", BindWrapMode),
        Static("Time", BindTime),                                  // 80
        Static("Screen", BindScreen),
        Static("Input", BindInput),
        Static("Debug", BindDebug),
        Static("Physics", BindPhysics),
        Static("PlayerPrefs", BindPlayerPrefs),
        Static("Random", BindRandom),
        Static("Graphics", BindGraphics),
        Static("ScreenCapture", BindScreenCapture),

        Module("UI"),  // 48: the two host widgets, 41 classes, 4 static libraries, Empty4Raycast
          Class("ScrollRectJx", HostWrap<&ScrollRectJxWrap::Register>),
          Class("ButtonJx", HostWrap<&ButtonJxWrap::Register>),
          Class("Graphic", BindGraphic),
          Class("MaskableGraphic", BindMaskableGraphic),
          Class("Image", BindImage),
          Class("FilledImage", BindFilledImage),
          Class("RawImage", BindRawImage),
          Class("Text", BindText),
          Class("Selectable", BindSelectable),
          Class("Button", BindButton),                             // 10
          Class("Toggle", BindToggle),
          Class("ToggleGroup", BindToggleGroup),
          Class("Slider", BindSlider),
          Class("Scrollbar", BindScrollbar),
          Class("ScrollRect", BindScrollRect),
          Class("Dropdown", BindDropdown),
          Class("InputField", BindInputField),
          Class("Mask", BindMask),
          Class("RectMask2D", BindRectMask2D),
          Class("GraphicRaycaster", BindGraphicRaycaster),         // 20
          Class("CanvasScaler", BindCanvasScaler),
          Class("LayoutElement", BindLayoutElement),
          Class("LayoutGroup", BindLayoutGroup),
          Class("HorizontalOrVerticalLayoutGroup", BindHorizontalOrVerticalLayoutGroup),
          Class("HorizontalLayoutGroup", BindHorizontalLayoutGroup),
          Class("VerticalLayoutGroup", BindVerticalLayoutGroup),
          Class("GridLayoutGroup", BindGridLayoutGroup),
          Class("ContentSizeFitter", BindContentSizeFitter),
          Class("AspectRatioFitter", BindAspectRatioFitter),
          Class("BaseMeshEffect", BindBaseMeshEffect),             // 30
          Class("Shadow", BindShadow),
          Class("Outline", BindOutline),
          Class("PositionAsUV1", BindPositionAsUV1),
          Class("ColorBlock", BindColorBlock),
          Class("Navigation", BindNavigation),
          Class("SpriteState", BindSpriteState),
          Class("AnimationTriggers", BindAnimationTriggers),
          Class("FontData", BindFontData),
          Class("OptionData", BindOptionData),
          Class("OptionDataList", BindOptionDataList),             // 40
          Class("VertexHelper", BindVertexHelper),
          Class("LayoutRebuilder", BindLayoutRebuilder),
          Class("CanvasUpdateRegistry", BindCanvasUpdateRegistry),
          Static("LayoutUtility", BindLayoutUtility),
          Static("DefaultControls", BindDefaultControls),
          Static("MaskUtilities", BindMaskUtilities),
          Static("Clipping", BindClipping),
          Class("Empty4Raycast", HostWrap<&Empty4RaycastWrap::Register>),

          // Each widget's event class inside the widget's class table.
          Module("Dropdown"), Class("DropdownEvent", BindDropdownEvent), End(),
          Module("Slider"), Class("SliderEvent", BindSliderEvent), End(),
          Module("Toggle"), Class("ToggleEvent", BindToggleEvent), End(),
          Module("Button"), Class("ButtonClickedEvent", BindButtonClickedEvent), End(),
          Module("InputField"), Class("OnChangeEvent", BindOnChangeEvent), Ctor(7), End(),
          Module("ScrollRect"), Class("ScrollRectEvent", BindScrollRectEvent), End(),
        End(),  // UI

        Module("SceneManagement"), Static("SceneManager", BindSceneManager), End(),
        Module("ParticleSystem"),
          Class("MainModule", BindMainModule),
          Class("EmissionModule", BindEmissionModule),
        End(),
        Module("Tilemaps"),
          Class("Tilemap", BindTilemap),
          Class("TilemapRenderer", BindTilemapRenderer),
        End(),
        Module("EventSystems"),
          Class("BaseEventData", BindBaseEventData),
          Class("AxisEventData", BindAxisEventData),
          Class("EventTrigger", BindEventTrigger),
          Class("BaseRaycaster", BindBaseRaycaster),
        End(),
        Module("Events"),
          Class("EventBase", BindEventBase),
          Class("Event", BindVoidEvent),
          Class("Event_string", BindTextEvent),
          Class("Event_int", BindIntEvent),
          Class("Event_float", BindFloatEvent),
          Class("Event_bool", BindBoolEvent),
          Class("Event_Vector2", BindVector2Event),
          Ctor(2), Ctor(8), Ctor(21), Ctor(22), Ctor(23), Ctor(81), Ctor(142), Ctor(144), Ctor(145), Ctor(146),
        End(),
        Module("Audio"), Class("AudioMixer", BindAudioMixer), End(),

        // Tables holding only constructors of callback types declared inside engine classes.
        Module("Camera"), Ctor(56), End(),
        Module("Application"), Ctor(66), Ctor(67), End(),
        Module("Physics"), Ctor(71), End(),
        Module("AudioClip"), Ctor(72), Ctor(73), End(),
        Module("RectTransform"), Ctor(85), End(),
        Module("GUI"), Ctor(86), End(),
        Module("Font"), Ctor(87), End(),
      End(),  // engine

      Module("base"),
        Class("DateTime", BindDateTime),
        Static("Math", BindMath),
        Static("Environment", BindEnvironment),
        Static("Convert", BindConvert),
        Ctor(1), Ctor(3), Ctor(4), Ctor(5), Ctor(6), Ctor(9), Ctor(10), Ctor(12), Ctor(13), Ctor(14), Ctor(15),
        Ctor(16), Ctor(17), Ctor(18), Ctor(19), Ctor(20), Ctor(27), Ctor(57), Ctor(58), Ctor(59), Ctor(60), Ctor(61),
        Ctor(62), Ctor(63), Ctor(64), Ctor(65), Ctor(68), Ctor(69), Ctor(70), Ctor(74), Ctor(75), Ctor(82), Ctor(83),
        Ctor(84), Ctor(88), Ctor(143),
        Module("IO"),
          Class("FileStream", BindFileStream),
          Class("StreamReader", BindStreamReader),
          Class("StreamWriter", BindStreamWriter),
          Class("DirectoryInfo", BindDirectoryInfo),
          Enum("FileMode", BindFileMode),
          Enum("SeekOrigin", BindSeekOrigin),
          Static("Path", BindPath),
        End(),
        Module("Collections"),
          Class("BitArray", BindBitArray),
          Module("Generic"),
            Class("List_InlineSpriteGroup", BindSpriteGroupList),
            Class("List_InlineSpriteInfo", BindSpriteInfoList),
            Class("List_Tween", BindTweenList),
            Class("List_RaycastResult", BindRaycastResultList),
            Class("List_DebuggerValue", BindDebuggerValueList),
            Class("List_Transform", BindTransformList),
          End(),
        End(),
        Module("Net"),
          Module("Sockets"), Class("Socket", BindSocket), End(),
        End(),
      End(),  // base

      Module("skeleton2"),
        Class("Armature", BindArmature),
        Class("ArmatureComponent", BindArmatureComponent),
        Class("Bone", BindBone2),
        Class("Slot", BindSlot2),
        Class("AnimationPlayer", BindAnimationPlayer),
        Class("AnimationState", BindAnimationState2),
        Class("AnimationData", BindAnimationData),
        Class("ArmatureData", BindArmatureData),
        Class("BoneData", BindBoneData),
        Class("SlotData", BindSlotData),
        Class("EventObject", BindEventObject),
        Class("Factory", BindFactory),
        Class("TextureAtlasData", BindTextureAtlasData),
        Class("DataAsset", BindDataAsset),
        Ctor(11),
        Module("DataAsset"), Class("AtlasEntry", BindAtlasEntry), End(),
      End(),

      Module("motion"),  // no entries of its own
        Module("tween"),
          Enum("Ease", BindEase),
          Enum("LoopType", BindLoopType),
          Enum("RotateMode", BindRotateMode),
          Enum("PathType", BindPathType),
          Enum("PathMode", BindPathMode),
          Enum("ScrambleMode", BindScrambleMode),
          Enum("AxisConstraint", BindAxisConstraint),
          Enum("UpdateType", BindUpdateType),
          Enum("TweenType", BindTweenType),
          Enum("LogBehaviour", BindLogBehaviour),
          Enum("AutoPlay", BindAutoPlay),
          Class("Tween", BindTween),
          Class("Tweener", BindTweener),
          Class("Sequence", BindSequence),
          Class("TweenParams", BindTweenParams),
          Class("TweenPath", BindTweenPath),
          Class("TweenAnimation", BindTweenAnimation),
          Static("TweenManager", BindTweenManager),
          Static("TweenDefaults", BindTweenDefaults),
          Ctor(24), Ctor(25), Ctor(26),
          Module("core"),
            Class("TweenerCore", BindTweenerCore),
            Class("TweenPlugin", BindTweenPlugin),
            Class("NoOptions", BindNoOptions),
            Class("FloatOptions", BindFloatOptions),
            Class("VectorOptions", BindVectorOptions),
            Class("ColorOptions", BindColorOptions),
            Class("StringOptions", BindStringOptions),
            Class("PathOptions", BindPathOptions),
            Ctor(28), Ctor(29), Ctor(30), Ctor(31), Ctor(32), Ctor(33), Ctor(34), Ctor(35), Ctor(36), Ctor(37),
            Ctor(38), Ctor(39), Ctor(40), Ctor(41), Ctor(42), Ctor(43), Ctor(44), Ctor(45), Ctor(46), Ctor(47),
            Ctor(48), Ctor(49), Ctor(50), Ctor(51), Ctor(52), Ctor(53), Ctor(54), Ctor(55),
            Module("easing"), Static("EaseFunctions", BindEaseFunctions), End(),
          End(),  // core
        End(),  // tween
      End(),  // motion

      Module("skeleton"),
        Class("Skeleton", BindSkeleton),
        Class("AnimationState", BindSkeletonAnimationState),
        Module("engine"),
          Class("SkeletonAnimation", BindSkeletonAnimation),
          Class("SkeletonGraphic", BindSkeletonGraphic),
          Class("SkeletonDataAsset", BindSkeletonDataAsset),
          Ctor(77), Ctor(78),
          Module("SkeletonGraphic"), Ctor(76), End(),
        End(),
        Module("AnimationState"), Ctor(79), Ctor(80), End(),
      End(),

      Module("voice"),
        Enum("CompletionCode", BindCompletionCode),
        Class("VoiceEngine", BindVoiceEngine),
        Class("VoiceExtension", BindVoiceExtension),
        Class("VoiceNotify", BindVoiceNotify),
        Class("MemberInfo", BindMemberInfo),
        Module("VoiceEngine"), Class("Settings", BindVoiceSettings), End(),
        Module("VoiceExtension"), Ctor(89), End(),
        Module("VoiceNotify"),
          Ctor(90), Ctor(91), Ctor(92), Ctor(93), Ctor(94), Ctor(95), Ctor(96), Ctor(97), Ctor(98), Ctor(99),
          Ctor(100), Ctor(101), Ctor(102), Ctor(103), Ctor(104), Ctor(105), Ctor(106), Ctor(107), Ctor(108),
          Ctor(109), Ctor(110), Ctor(111), Ctor(112), Ctor(113), Ctor(114), Ctor(115), Ctor(116), Ctor(117),
          Ctor(118), Ctor(119), Ctor(120), Ctor(121), Ctor(122), Ctor(123), Ctor(124), Ctor(125), Ctor(126),
          Ctor(127), Ctor(128), Ctor(129), Ctor(130), Ctor(131), Ctor(132), Ctor(133), Ctor(134), Ctor(135),
          Ctor(136), Ctor(137), Ctor(138), Ctor(139), Ctor(140), Ctor(141),
        End(),
      End(),

      Module("channelsdk"),
        Class("ChannelSdk", HostWrap<&ChannelSdkWrap::Register>),
        Class("ChannelSdkListener", BindChannelSdkListener),
        Class("GameRoleInfo", BindGameRoleInfo),
        Class("OrderInfo", BindOrderInfo),
        Class("UserInfo", HostWrap<&UserInfoWrap::Register>),
        Class("PayResult", BindPayResult),
        Enum("FuncType", BindFuncType),
        Enum("ToolbarPlace", BindToolbarPlace),
        Class("ErrorMsg", BindErrorMsg),
      End(),
    End(),  // global table
};
// clang-format on

// ---------------------------------------------------------------- plan

// The tree with each registration's namespace and each constructor place's
// entry worked out once for the process.
struct Step {
  // Points into kTree, a constant with static storage, so the pointer stays valid for the whole
  // process and does not depend on where the step itself is stored.
  const Entry* entry;
  // Held as a string of its own because joined paths come into being only at run time. For a
  // Register step it is the namespace passed to the binding function; Bind does not read it for
  // the other steps.
  std::string ns;
  const DelegateConstructor* ctor = nullptr;  // null: a row the callback bridge does not know
};

// The steps list has one element per tree entry, in tree order, while registrations leaves out the
// opening and closing entries. The InputField module inside engine.UI, with OnChangeEvent, Ctor(7)
// and its End, gives four steps but two registrations. Both have the path engine.UI.InputField;
// the first carries the class name and row 0, the second an empty name and row 7.
struct Plan {
  std::vector<Step> steps;
  std::vector<LuaBinder::Registration> registrations;
};

// An empty path stands for the global table. Testing for it keeps a leading dot out of the names
// directly below: the empty path and engine give engine, and engine with UI gives engine.UI.
std::string Joined(const std::string& path, std::string_view name) {
  return path.empty() ? std::string(name) : path + "." + std::string(name);
}

// Follows the brackets of kTree with a stack instead of recursion. An opening entry pushes its
// full path, a closing one pops it, and an entry in between takes its place from the top. For the
// generic collections the stack grows from the empty string through base and base.Collections to
// base.Collections.Generic, and List_Transform is recorded under that last path. No Lua state is
// involved, so one result serves every state.
Plan MakePlan() {
  Plan plan;
  // Full paths of the modules open at this point, outermost first. The last element is where the
  // next entry belongs, and balanced Module and End entries leave the stack empty after the walk.
  std::vector<std::string> paths;
  for (const Entry& e : kTree) {
    std::string ns;
    if (e.op == Op::Open) {
      // The test is on the stack and not on the name, because back() must not be called on an
      // empty vector. Only the outermost module finds the stack empty, and it gets the empty path
      // of the global table.
      ns = paths.empty() ? "" : Joined(paths.back(), e.name);
      // Copied and not moved, because the same string still goes into the step at the end of the
      // loop body.
      paths.push_back(ns);
    } else if (e.op == Op::Close) {
      // A closing step needs no namespace, so ns stays empty here.
      paths.pop_back();
    } else {
      // Relies on at least one open module, which the leading Module entry of the tree provides.
      // The reference stays valid because nothing is pushed or popped in this branch.
      const std::string& path = paths.back();
      // The override touches the namespace only, never the recorded path. Camera is listed in the
      // global table with engine as its override, so its path is empty and its ns is engine. Light
      // is listed inside engine without one, so both are engine.
      ns = e.ns ? e.ns : path;
      // Constructor places are recorded here before their row is looked up, so the list also holds
      // those that the callback bridge does not know. They have no name at this point, and a
      // reader of the list has to tell them apart by row.
      plan.registrations.push_back({path, e.name, e.kind, e.row});
    }
    // The lookup happens once, while the plan is built, and a null result is kept from then on. A
    // row therefore has to be known to DelegateFactory before the first call of Bind or Tree in
    // the process; one added later would not be picked up.
    const DelegateConstructor* ctor = e.op == Op::Constructor ? DelegateFactory::ConstructorOf(e.row) : nullptr;
    // The address is that of the element in kTree, because the loop variable is a reference. With
    // a loop variable taken by value, each step would point to a copy that is gone after its turn.
    plan.steps.push_back({&e, std::move(ns), ctor});
  }
  return plan;
}

// The first caller builds the plan, and the language makes other threads that arrive meanwhile
// wait for it. Later calls only return the finished object, which is constant and can be read
// without a lock.
const Plan& ThePlan() {
  static const Plan plan = MakePlan();
  return plan;
}

// The binding layer's own types, outside the tree: int64, uint64, Type, typeof.
void BindLayerOwnTypes(lua::LuaState& state) {
  // Uses a Registrar of its own. Bind calls this after its loop, when the End entries have closed
  // each module of the tree, so the module opened here does not land inside another one.
  lua::Registrar r(state);
  // The empty name selects the global table, as the outermost entry of the tree does, so these
  // names sit beside the host classes there.
  r.BeginModule("");
  lua::RegisterInt64(r);
  lua::RegisterTypeObjects(r);
  r.EndModule();
}

// The collector has nothing to free while the tree is built (everything made
// stays reachable), so it rests until the tree stands; a collector stopped by
// someone else stays stopped.
class CollectorPause {
 public:
  // The state of the collector is noted in the initializer list, before the body stops it; asked
  // afterwards, it would read as stopped in either case. If one pause were placed inside another,
  // the inner one would find the collector stopped, note false and leave the restart to the outer
  // one.
  explicit CollectorPause(lua_State* L) : L_(L), running_(lua_gc(L, LUA_GCISRUNNING, 0) != 0) {
    if (running_) lua_gc(L, LUA_GCSTOP, 0);
  }
  // A copy would restart the collector when it is destroyed, while the first object still counts
  // on the pause.
  CollectorPause(const CollectorPause&) = delete;
  CollectorPause& operator=(const CollectorPause&) = delete;
  // Being a destructor, this also runs when a binding function throws, so a failed Bind does not
  // leave the collector stopped.
  ~CollectorPause() {
    if (running_) lua_gc(L_, LUA_GCRESTART, 0);
  }

 private:
  // Borrowed, not owned: the state has to stay open until the pause ends, since the destructor
  // still calls into it.
  lua_State* L_;
  // True only if this object did the stopping, and so also has to do the restarting.
  bool running_;
};

// The shortest text that reads back as the same single-precision value.
std::string SecondsText(float seconds) {
  // Ample room, as the shortest form of a float takes at most 15 characters, sign and exponent
  // included. The error result of to_chars therefore needs no check.
  char text[32];
  // Without a format argument, to_chars picks the shorter of plain and exponent notation and
  // ignores the locale. 0.25 becomes 0.25, while 0.00005 becomes 5e-05, so whoever reads the log
  // line by program has to accept exponents.
  const auto end = std::to_chars(text, text + sizeof text, seconds).ptr;
  // to_chars writes no terminating zero, so the string is built from the two ends of the text and
  // not from the buffer alone.
  return std::string(text, end);
}

}  // namespace

// Replays the shared plan on one state. Nothing is remembered about the state between calls, so
// each new state needs its own call, and the tree is then registered in full again. The collector
// rests from before the first module until the function returns.
void LuaBinder::Bind(lua::LuaState& state) {
  // Taken before the plan is asked for, so the first call in the process also counts the time to
  // build it; later calls measure the registration alone.
  const float start = engine::Time::realtimeSinceStartup();
  lua::Registrar r(state);
  // Declared after the Registrar because it takes the raw state from it. Locals are destroyed in
  // reverse order, so the collector is running again before the Registrar goes away.
  const CollectorPause pause(r.L());
  // The order of the steps matters: a registration has to fall between the opening and the closing
  // of its module, so the steps cannot be sorted or grouped by kind.
  for (const Step& s : ThePlan().steps) {
    const Entry& e = *s.entry;
    switch (e.op) {
      // Passes the short name and not the joined path. The place of the table follows from the
      // modules still open in the Registrar, so these calls have to nest just as the entries do.
      case Op::Open: r.BeginModule(e.name); break;
      case Op::Close: r.EndModule(); break;
      // Each binding function gets the state, its name, its namespace and the Registrar with the
      // enclosing module still open. The Place is a temporary that ends with the call, so a
      // binding function must not keep a reference to it.
      case Op::Register: e.fn(state, registry::Place{e.name, s.ns, &r}); break;
      case Op::Constructor:  // a row the callback bridge does not know keeps its place empty
        // The name comes from the callback bridge, since the entry itself has an empty one.
        // Ctor(7) is reached while InputField in engine.UI is open, so its constructor is
        // registered at that point.
        if (s.ctor) r.RegFunction(s.ctor->name, s.ctor->fn);
        break;
    }
  }
  // Runs after the last End, and still inside the collector's pause.
  BindLayerOwnTypes(state);
  // Covers the tree and the binding layer's own types, but not the restart of the collector, which
  // comes only when the function returns.
  const float elapsed = engine::Time::realtimeSinceStartup() - start;
  engine::Debug::Log("Register lua type cost time: " + SecondsText(elapsed));
}

// Needs no Lua state and may be called before Bind, in which case it builds the plan. The
// reference leads into the process-wide plan, so it stays valid and shows the same content on each
// call. The types added by BindLayerOwnTypes are not in the list, because they do not come from
// kTree.
const std::vector<LuaBinder::Registration>& LuaBinder::Tree() { return ThePlan().registrations; }

}  // namespace kvl
