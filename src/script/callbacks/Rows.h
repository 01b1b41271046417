/*
 * Keeps the whole table in one macro, KVL_CALLBACK_ROWS, and turns it into compile-time data. The
 * macro takes the name of another macro and applies it to the four fields of each row, so a new
 * use of the table needs a new four-parameter macro and no second list. Two such uses stand below:
 * one makes a RowDef specialization per row, the other an array of the row numbers. A number from
 * that array, used as a template argument, leads back to the row's type, module path and entry
 * name. Expanding the type field needs the namespace aliases above the list in scope.
 */
#pragma once
// The callback rows: every callback type that scripts can stand in for, in
// registration order.  Row: number, callback type (its signature is the type's),
// module path, entry name.  The script name is the module path with "." made "_",
// then "_" and the entry; the do-nothing result, the push rule of each parameter
// and the read rule of the result follow from the signature's types (Rules.h).
// Rows of the module "base" are the base library's generic callback types; they
// also stand for plain std::function parameters of the same signature.
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Callback.h"
#include "platform/engine/SpriteAtlas.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/PointerEventData.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/standin_callbacks/CallbackTypes.h"
#include "platform/lua/Value.h"
#include "platform/lua/bind/ClassInfo.h"
#include "platform/sdk/standin_callbacks/CallbackTypes.h"

namespace kvl::delegates {

namespace e = engine;
namespace en = engine::nested;
namespace tw = sdk::tween;
namespace sk = sdk::skeleton;
namespace vn = sdk::voice::nested::VoiceNotify;
using base::Action;
using base::Comparison;
using base::Func;
using base::Predicate;
using Text = const base::Text&;
using TextV = base::Text;
// The wrapper is part of a row's callback type, so Action<P<X>> and Action<X> are two different
// types with different parameters. Row 83 passes a Texture2D by shared pointer, while row 61
// passes a RaycastResult as a plain structure. The two text aliases above differ in the same way:
// Text is a const reference for parameters, and TextV is a value for results. Row 40, a getter,
// therefore returns a text of its own, while row 41, its setter, takes a reference to the caller's
// text. Choose the form that the callback's declared signature has, or the row describes another
// type.
template <class T>
using P = std::shared_ptr<T>;

// clang-format off
#define KVL_CALLBACK_ROWS(X) \
  X(1,   (Action<>),                                     "base", "Action") \
  X(2,   (e::EventAction<>),                             "engine.Events", "EventAction") \
  X(3,   (Predicate<int>),                               "base", "Predicate_int") \
  X(4,   (Action<int>),                                  "base", "Action_int") \
  X(5,   (Comparison<int>),                              "base", "Comparison_int") \
  X(6,   (Func<int, int>),                               "base", "Func_int_int") \
  X(7,   (en::InputField::OnValidateInput),              "engine.UI.InputField", "OnValidateInput") \
  X(8,   (e::EventAction<Text>),                         "engine.Events", "EventAction_string") \
  X(9,   (base::AsyncCallback),                          "base", "AsyncCallback") \
  X(10,  (Action<P<e::AsyncOperation>>),                 "base", "Action_engine_AsyncOperation") \
  X(11,  (sdk::skeleton2::EventListener),                "skeleton2", "EventListener") \
  X(12,  (Predicate<P<sdk::sprite::InlineSpriteGroup>>), "base", "Predicate_InlineSpriteGroup") \
  X(13,  (Action<P<sdk::sprite::InlineSpriteGroup>>),    "base", "Action_InlineSpriteGroup") \
  X(14,  (Comparison<P<sdk::sprite::InlineSpriteGroup>>), "base", "Comparison_InlineSpriteGroup") \
  X(15,  (Predicate<P<sdk::sprite::InlineSpriteInfo>>),  "base", "Predicate_InlineSpriteInfo") \
  X(16,  (Action<P<sdk::sprite::InlineSpriteInfo>>),     "base", "Action_InlineSpriteInfo") \
  X(17,  (Comparison<P<sdk::sprite::InlineSpriteInfo>>), "base", "Comparison_InlineSpriteInfo") \
  X(18,  (Predicate<Text>),                              "base", "Predicate_string") \
  X(19,  (Action<Text>),                                 "base", "Action_string") \
  X(20,  (Comparison<Text>),                             "base", "Comparison_string") \
  X(21,  (e::EventAction<e::Scene, e::LoadSceneMode>),   "engine.Events", "EventAction_engine_Scene_engine_LoadSceneMode") \
  X(22,  (e::EventAction<e::Scene>),                     "engine.Events", "EventAction_engine_Scene") \
  X(23,  (e::EventAction<e::Scene, e::Scene>),           "engine.Events", "EventAction_engine_Scene_engine_Scene") \
  X(24,  (tw::EaseFunction),                             "motion.tween", "EaseFunction") \
  X(25,  (tw::TweenCallback<>),                          "motion.tween", "TweenCallback") \
  X(26,  (tw::TweenCallback<int>),                       "motion.tween", "TweenCallback_int") \
  X(27,  (Func<e::LogType, lua::Value, bool>),           "base", "Func_engine_LogType_object_bool") \
  X(28,  (tw::Getter<float>),                            "motion.tween.core", "Getter_float") \
  X(29,  (tw::Setter<float>),                            "motion.tween.core", "Setter_float") \
  X(30,  (tw::Getter<double>),                           "motion.tween.core", "Getter_double") \
  X(31,  (tw::Setter<double>),                           "motion.tween.core", "Setter_double") \
  X(32,  (tw::Getter<int>),                              "motion.tween.core", "Getter_int") \
  X(33,  (tw::Setter<int>),                              "motion.tween.core", "Setter_int") \
  X(34,  (tw::Getter<uint32_t>),                         "motion.tween.core", "Getter_uint") \
  X(35,  (tw::Setter<uint32_t>),                         "motion.tween.core", "Setter_uint") \
  X(36,  (tw::Getter<int64_t>),                          "motion.tween.core", "Getter_long") \
  X(37,  (tw::Setter<int64_t>),                          "motion.tween.core", "Setter_long") \
  X(38,  (tw::Getter<uint64_t>),                         "motion.tween.core", "Getter_ulong") \
  X(39,  (tw::Setter<uint64_t>),                         "motion.tween.core", "Setter_ulong") \
  X(40,  (tw::Getter<TextV>),                            "motion.tween.core", "Getter_string") \
  X(41,  (tw::Setter<Text>),                             "motion.tween.core", "Setter_string") \
  X(42,  (tw::Getter<e::Vector2>),                       "motion.tween.core", "Getter_engine_Vector2") \
  X(43,  (tw::Setter<e::Vector2>),                       "motion.tween.core", "Setter_engine_Vector2") \
  X(44,  (tw::Getter<e::Vector3>),                       "motion.tween.core", "Getter_engine_Vector3") \
  X(45,  (tw::Setter<e::Vector3>),                       "motion.tween.core", "Setter_engine_Vector3") \
  X(46,  (tw::Getter<e::Vector4>),                       "motion.tween.core", "Getter_engine_Vector4") \
  X(47,  (tw::Setter<e::Vector4>),                       "motion.tween.core", "Setter_engine_Vector4") \
  X(48,  (tw::Getter<e::Quaternion>),                    "motion.tween.core", "Getter_engine_Quaternion") \
  X(49,  (tw::Setter<e::Quaternion>),                    "motion.tween.core", "Setter_engine_Quaternion") \
  X(50,  (tw::Getter<e::Color>),                         "motion.tween.core", "Getter_engine_Color") \
  X(51,  (tw::Setter<e::Color>),                         "motion.tween.core", "Setter_engine_Color") \
  X(52,  (tw::Getter<e::Rect>),                          "motion.tween.core", "Getter_engine_Rect") \
  X(53,  (tw::Setter<e::Rect>),                          "motion.tween.core", "Setter_engine_Rect") \
  X(54,  (tw::Getter<P<e::RectOffset>>),                 "motion.tween.core", "Getter_engine_RectOffset") \
  X(55,  (tw::Setter<P<e::RectOffset>>),                 "motion.tween.core", "Setter_engine_RectOffset") \
  X(56,  (en::Camera::CameraCallback),                   "engine.Camera", "CameraCallback") \
  X(57,  (Predicate<P<tw::Tween>>),                      "base", "Predicate_motion_tween_Tween") \
  X(58,  (Action<P<tw::Tween>>),                         "base", "Action_motion_tween_Tween") \
  X(59,  (Comparison<P<tw::Tween>>),                     "base", "Comparison_motion_tween_Tween") \
  X(60,  (Predicate<e::RaycastResult>),                  "base", "Predicate_engine_EventSystems_RaycastResult") \
  X(61,  (Action<e::RaycastResult>),                     "base", "Action_engine_EventSystems_RaycastResult") \
  X(62,  (Comparison<e::RaycastResult>),                 "base", "Comparison_engine_EventSystems_RaycastResult") \
  X(63,  (Predicate<P<sdk::debugaid::DebuggerValue>>),  "base", "Predicate_DebuggerValue") \
  X(64,  (Action<P<sdk::debugaid::DebuggerValue>>),     "base", "Action_DebuggerValue") \
  X(65,  (Comparison<P<sdk::debugaid::DebuggerValue>>), "base", "Comparison_DebuggerValue") \
  X(66,  (en::Application::AdvertisingIdentifierCallback), "engine.Application", "AdvertisingIdentifierCallback") \
  X(67,  (en::Application::LogCallback),                 "engine.Application", "LogCallback") \
  X(68,  (Action<bool>),                                 "base", "Action_bool") \
  X(69,  (Func<bool>),                                   "base", "Func_bool") \
  X(70,  (Action<e::PhysicsScene, e::NativeArray<e::ModifiableContactPair>>), "base", "Action_engine_PhysicsScene_engine_NativeArray_engine_ModifiableContactPair") \
  X(71,  (en::Physics::ContactEventDelegate),            "engine.Physics", "ContactEventDelegate") \
  X(72,  (en::AudioClip::PCMReaderCallback),             "engine.AudioClip", "PCMReaderCallback") \
  X(73,  (en::AudioClip::PCMSetPositionCallback),        "engine.AudioClip", "PCMSetPositionCallback") \
  X(74,  (Action<int, int>),                             "base", "Action_int_int") \
  X(75,  (Action<int, Text>),                            "base", "Action_int_string") \
  X(76,  (sk::nested::SkeletonGraphic::SkeletonRendererDelegate), "skeleton.engine.SkeletonGraphic", "SkeletonRendererDelegate") \
  X(77,  (sk::UpdateBonesDelegate),                      "skeleton.engine", "UpdateBonesDelegate") \
  X(78,  (sk::MeshGeneratorDelegate),                    "skeleton.engine", "MeshGeneratorDelegate") \
  X(79,  (sk::nested::AnimationState::TrackEntryDelegate), "skeleton.AnimationState", "TrackEntryDelegate") \
  X(80,  (sk::nested::AnimationState::TrackEntryEventDelegate), "skeleton.AnimationState", "TrackEntryEventDelegate") \
  X(81,  (e::EventAction<P<e::standin::SpriteRenderer>>),         "engine.Events", "EventAction_engine_SpriteRenderer") \
  X(82,  (Action<P<e::SpriteAtlas>>),                    "base", "Action_engine_SpriteAtlas") \
  X(83,  (Action<P<e::Texture2D>>),                      "base", "Action_engine_Texture2D") \
  X(84,  (Action<int64_t, int64_t>),                     "base", "Action_long_long") \
  X(85,  (en::RectTransform::ReapplyDrivenProperties),   "engine.RectTransform", "ReapplyDrivenProperties") \
  X(86,  (en::GUI::WindowFunction),                      "engine.GUI", "WindowFunction") \
  X(87,  (en::Font::FontTextureRebuildCallback),         "engine.Font", "FontTextureRebuildCallback") \
  X(88,  (Action<P<e::standin::Font>>),                           "base", "Action_engine_Font") \
  X(89,  (sdk::voice::nested::VoiceExtension::LogFunction), "voice.VoiceExtension", "LogFunction") \
  X(90,  (vn::JoinRoomCompleteHandler),                  "voice.VoiceNotify", "JoinRoomCompleteHandler") \
  X(91,  (vn::MemberVoiceHandler),                       "voice.VoiceNotify", "MemberVoiceHandler") \
  X(92,  (vn::RoomMemberVoiceHandler),                   "voice.VoiceNotify", "RoomMemberVoiceHandler") \
  X(93,  (vn::RoomMemberVoiceWithUserIdHandler),         "voice.VoiceNotify", "RoomMemberVoiceWithUserIdHandler") \
  X(94,  (vn::RoleChangeCompleteHandler),                "voice.VoiceNotify", "RoleChangeCompleteHandler") \
  X(95,  (vn::StatusUpdateHandler),                      "voice.VoiceNotify", "StatusUpdateHandler") \
  X(96,  (vn::QuitRoomCompleteHandler),                  "voice.VoiceNotify", "QuitRoomCompleteHandler") \
  X(97,  (vn::ApplyMessageKeyCompleteHandler),           "voice.VoiceNotify", "ApplyMessageKeyCompleteHandler") \
  X(98,  (vn::UploadFileCompleteHandler),                "voice.VoiceNotify", "UploadFileCompleteHandler") \
  X(99,  (vn::DownloadFileCompleteHandler),              "voice.VoiceNotify", "DownloadFileCompleteHandler") \
  X(100, (vn::PlayRecordFileCompleteHandler),            "voice.VoiceNotify", "PlayRecordFileCompleteHandler") \
  X(101, (vn::SpeechToTextHandler),                      "voice.VoiceNotify", "SpeechToTextHandler") \
  X(102, (vn::StreamSpeechToTextHandler),                "voice.VoiceNotify", "StreamSpeechToTextHandler") \
  X(103, (vn::StreamSpeechToTextRunningHandler),         "voice.VoiceNotify", "StreamSpeechToTextRunningHandler") \
  X(104, (vn::EventUpdateHandler),                       "voice.VoiceNotify", "EventUpdateHandler") \
  X(105, (vn::MuteSwitchResultHandler),                  "voice.VoiceNotify", "MuteSwitchResultHandler") \
  X(106, (vn::PlayerReportHandler),                      "voice.VoiceNotify", "PlayerReportHandler") \
  X(107, (vn::SaveRecordFileIndexHandler),               "voice.VoiceNotify", "SaveRecordFileIndexHandler") \
  X(108, (vn::ChangeRoomMemberHandler),                  "voice.VoiceNotify", "ChangeRoomMemberHandler") \
  X(109, (vn::SpeechTranslateHandler),                   "voice.VoiceNotify", "SpeechTranslateHandler") \
  X(110, (vn::SpeechFileTranslateHandler),               "voice.VoiceNotify", "SpeechFileTranslateHandler") \
  X(111, (vn::SpeechFileToTextHandler),                  "voice.VoiceNotify", "SpeechFileToTextHandler") \
  X(112, (vn::TextToSpeechHandler),                      "voice.VoiceNotify", "TextToSpeechHandler") \
  X(113, (vn::TextToSpeechFileHandler),                  "voice.VoiceNotify", "TextToSpeechFileHandler") \
  X(114, (vn::TextToStreamSpeechHandler),                "voice.VoiceNotify", "TextToStreamSpeechHandler") \
  X(115, (vn::TextTranslateHandler),                     "voice.VoiceNotify", "TextTranslateHandler") \
  X(116, (vn::RealTimeSpeechTranslateHandler),           "voice.VoiceNotify", "RealTimeSpeechTranslateHandler") \
  X(117, (vn::RealTimeSpeechToSpeechHandler),            "voice.VoiceNotify", "RealTimeSpeechToSpeechHandler") \
  X(118, (vn::RealTimeSpeechToTextHandler),              "voice.VoiceNotify", "RealTimeSpeechToTextHandler") \
  X(119, (vn::EnableTranslateHandler),                   "voice.VoiceNotify", "EnableTranslateHandler") \
  X(120, (vn::RealTimeTranslateTextHandler),             "voice.VoiceNotify", "RealTimeTranslateTextHandler") \
  X(121, (vn::QueryUserInfoHandler),                     "voice.VoiceNotify", "QueryUserInfoHandler") \
  X(122, (vn::RoomMemberVoiceStatesHandler),             "voice.VoiceNotify", "RoomMemberVoiceStatesHandler") \
  X(123, (vn::QueryMemberListHandler),                   "voice.VoiceNotify", "QueryMemberListHandler") \
  X(124, (vn::UserInfoUpdateHandler),                    "voice.VoiceNotify", "UserInfoUpdateHandler") \
  X(125, (vn::MicLevelHandler),                          "voice.VoiceNotify", "MicLevelHandler") \
  X(126, (vn::VoiceEffectSwitchHandler),                 "voice.VoiceNotify", "VoiceEffectSwitchHandler") \
  X(127, (vn::ReceivedVoiceEffectSwitchHandler),         "voice.VoiceNotify", "ReceivedVoiceEffectSwitchHandler") \
  X(128, (vn::SpeechToTextReportHandler),                "voice.VoiceNotify", "SpeechToTextReportHandler") \
  X(129, (vn::VoiceEffectMessageHandler),                "voice.VoiceNotify", "VoiceEffectMessageHandler") \
  X(130, (vn::RealTimeSecurityHandler),                  "voice.VoiceNotify", "RealTimeSecurityHandler") \
  X(131, (vn::RecognitionResultHandler),                 "voice.VoiceNotify", "RecognitionResultHandler") \
  X(132, (vn::RecordedAudioHandler),                     "voice.VoiceNotify", "RecordedAudioHandler") \
  X(133, (vn::PlayedAudioHandler),                       "voice.VoiceNotify", "PlayedAudioHandler") \
  X(134, (vn::KaraokeRecordDoneHandler),                 "voice.VoiceNotify", "KaraokeRecordDoneHandler") \
  X(135, (vn::BackgroundMusicEndHandler),                "voice.VoiceNotify", "BackgroundMusicEndHandler") \
  X(136, (vn::MicStateHandler),                          "voice.VoiceNotify", "MicStateHandler") \
  X(137, (vn::AudioUnitPropertyHandler),                 "voice.VoiceNotify", "AudioUnitPropertyHandler") \
  X(138, (vn::UserAudioRenderHandler),                   "voice.VoiceNotify", "UserAudioRenderHandler") \
  X(139, (vn::WakeUpHandler),                            "voice.VoiceNotify", "WakeUpHandler") \
  X(140, (vn::DeliveredDataHandler),                     "voice.VoiceNotify", "DeliveredDataHandler") \
  X(141, (vn::AudioDataSupplyHandler),                   "voice.VoiceNotify", "AudioDataSupplyHandler") \
  X(142, (e::EventAction<int>),                          "engine.Events", "EventAction_int") \
  X(143, (Func<P<e::standin::LayoutElement>, float>),             "base", "Func_engine_UI_LayoutElement_float") \
  X(144, (e::EventAction<float>),                        "engine.Events", "EventAction_float") \
  X(145, (e::EventAction<bool>),                         "engine.Events", "EventAction_bool") \
  X(146, (e::EventAction<e::Vector2>),                   "engine.Events", "EventAction_engine_Vector2")
// clang-format on

// Names the types that the rows' type arguments use but no binding registers,
// as the rows' printable names show them.  Idempotent.
void NameUnboundArgumentTypes();

// The modules holding constructors, in the order the module tree opens them.
inline constexpr const char* kConstructorModules[] = {
    "engine.UI.InputField", "engine.Events",    "engine.Camera",  "engine.Application",
    "engine.Physics",       "engine.AudioClip", "engine.RectTransform", "engine.GUI",
    "engine.Font",          "base",             "skeleton2",      "motion.tween",
    "motion.tween.core",    "skeleton.engine",  "skeleton.engine.SkeletonGraphic",
    "skeleton.AnimationState", "voice.VoiceExtension", "voice.VoiceNotify",
};

// (T) as a type, so that types with commas pass through the row macro.
template <class F>
struct Unparen;
// Matches a function type with one parameter and hands that parameter's type back. A row writes
// its type in parentheses, and "void" put before it gives, for row 6, void (Func<int, int>), from
// which T is deduced as Func<int, int>. Without the parentheses the preprocessor would split at
// the comma inside the angle brackets and see five arguments instead of four. The primary template
// has no definition, so anything but a one-parameter function type fails to compile. Parameter
// types are adjusted by the language: a top-level const is dropped, and an array or function type
// becomes a pointer, so such a type would not come through unchanged.
template <class T>
struct Unparen<void(T)> {
  using type = T;
};

// Compile-time lookup from a row number to its data. The primary template is only declared, so
// using the members of a number that has no row, such as RowDef<0> or RowDef<147>, stops the build
// instead of yielding empty data. The key is the number written in the row, not its position in
// the list: the first row is RowDef<1>, though its number sits at index 0 of kRowNumbers. N must
// be a constant expression, so a loop over rows has to be unrolled by templates or macros and
// cannot use a run-time index.
template <int N>
struct RowDef;

// Builds the specialization for one row. X(56, (en::Camera::CameraCallback), "engine.Camera",
// "CameraCallback") becomes RowDef<56>, whose Type is the bare callback type, kModule is
// "engine.Camera" and kEntry is "CameraCallback"; by the naming rule at the top, its script name
// is engine_Camera_CameraCallback. T arrives with its parentheses still on, which is why it
// follows "void" directly and goes through Unparen. The two strings are pointers to literals, so
// they stay valid for the whole run and need no owner. Each line of the macro except the last must
// end in a backslash, or the definition is cut short there.
#define KVL_ROW_DEF(num, T, module, entry)                     \
  template <>                                                     \
  struct RowDef<num> {                                            \
    using Type = typename Unparen<void T>::type;                  \
    static constexpr const char* kModule = module;                \
    static constexpr const char* kEntry = entry;                  \
  };
// Expands to 146 explicit specializations, RowDef<1> to RowDef<146>. It has to come after Unparen
// and RowDef, and before any code that uses a row's members. Two rows with the same number would
// define the same specialization twice, which the compiler rejects, so numbers stay unique without
// a separate check. The expansion is repeated in each source file that includes this header, so
// the includes above must declare every type a row names. When a row is added at the end, the row
// before it needs a trailing backslash. The helper macro is undefined right after, which keeps its
// name out of including files.
KVL_CALLBACK_ROWS(KVL_ROW_DEF)
#undef KVL_ROW_DEF

#define KVL_ROW_NUMBER(num, T, module, entry) num,
inline constexpr int kRowNumbers[] = {KVL_CALLBACK_ROWS(KVL_ROW_NUMBER)};
#undef KVL_ROW_NUMBER
// Counts the rows from the array, so it follows the list with no number to update by hand: 146
// elements of one int each, divided by the size of one, give 146. The comma that KVL_ROW_NUMBER
// leaves after the last number is allowed in a braced list. This is the count of rows, not the
// highest row number. The two agree while the numbers run from 1 without gaps; with row 100 taken
// out, the count would be 145 and the highest number still 146. Code that visits rows should
// therefore take its numbers from kRowNumbers rather than count from 1 to kRowCount.
inline constexpr int kRowCount = static_cast<int>(sizeof(kRowNumbers) / sizeof(kRowNumbers[0]));

}  // namespace kvl::delegates
