#pragma once
// Callback types of the tweening library, the two skeletal-animation runtimes,
// the voice SDK, the inline-sprite component and the debugging aid, with the
// small types their signatures name that the SDK stand-ins (platform/sdk/standin)
// do not have.
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Callback.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/standin_callbacks/CallbackTypes.h"
#include "platform/sdk/standin/Services.h"
#include "platform/sdk/standin/Skeleton.h"
#include "platform/sdk/standin/Tween.h"

namespace kvl::sdk {

// Name must be an array with static storage, such as those in the names namespaces: a string
// literal cannot be a template argument. The array becomes part of the type, so MicLevelHandler
// and MuteSwitchResultHandler, both void(int), are told apart by name alone.
template <const char* Name, class Sig>
using NamedCallback = base::Callback<Sig, base::CallbackKind<Name>>;

// ---------------------------------------------------------------- tweening

namespace tween {

using standin::Tween;

namespace names {
// inline gives each array one address across all translation units. That address identifies the
// template argument, so without inline the callback type would be a different one in every source
// file that includes this header.
inline constexpr char kEaseFunction[] = "EaseFunction";
inline constexpr char kTweenCallback[] = "TweenCallback";
inline constexpr char kGetter[] = "Getter";
inline constexpr char kSetter[] = "Setter";
}  // namespace names

// Time, duration, overshoot or amplitude, period -> the eased value.
using EaseFunction = NamedCallback<names::kEaseFunction, float(float, float, float, float)>;
// The argument types go into the kind as well as into the signature, so TweenCallback<int> and
// TweenCallback<float> differ in both. TweenCallback<> has the signature void().
template <class... T>
using TweenCallback = base::Callback<void(T...), base::CallbackKind<names::kTweenCallback, T...>>;
// T is the return type here and the parameter in Setter: Getter<float> is float(), Setter<float>
// is void(float). T is in the kind too, next to the name.
template <class T>
using Getter = base::Callback<T(), base::CallbackKind<names::kGetter, T>>;
// T is used exactly as given, so Setter<std::string> takes its argument by value.
template <class T>
using Setter = base::Callback<void(T), base::CallbackKind<names::kSetter, T>>;

}  // namespace tween

// ---------------------------------------------------------------- skeletal animation (first runtime)

namespace skeleton {

using standin::SkeletonAnimation;
using standin::SkeletonGraphic;
// The buffers a mesh generator fills for one skeleton.
struct MeshGeneratorBuffers {
  // Counts only. The delegate takes the struct by value, so a callback that changes it does not
  // affect the caller's copy.
  int vertexCount = 0;
  int triangleCount = 0;
};
// Delegates receive it as a shared_ptr. The virtual destructor makes the class polymorphic, so a
// handler can find a derived type with std::dynamic_pointer_cast; Event is built the same way.
class TrackEntry {
 public:
  virtual ~TrackEntry() = default;
  int trackIndex = 0;
  std::string animationName;
};
// Travels with a TrackEntry in TrackEntryEventDelegate. Both numbers start at 0 and nothing marks
// which of them was set.
class Event {
 public:
  virtual ~Event() = default;
  std::string name;
  int intValue = 0;
  float floatValue = 0;
};

namespace names {
// Used inside nested::SkeletonGraphic, where the bare name SkeletonGraphic means that namespace;
// the alias there therefore writes skeleton::SkeletonGraphic to reach the class. The extra nested
// level is needed because a namespace and a class cannot share one name in the same scope.
inline constexpr char kSkeletonRendererDelegate[] = "SkeletonRendererDelegate";
inline constexpr char kUpdateBonesDelegate[] = "UpdateBonesDelegate";
inline constexpr char kMeshGeneratorDelegate[] = "MeshGeneratorDelegate";
// TrackEntryDelegate passes the entry alone, while TrackEntryEventDelegate adds the Event as a
// second argument.
inline constexpr char kTrackEntryDelegate[] = "TrackEntryDelegate";
inline constexpr char kTrackEntryEventDelegate[] = "TrackEntryEventDelegate";
}  // namespace names

using UpdateBonesDelegate = NamedCallback<names::kUpdateBonesDelegate, void(std::shared_ptr<SkeletonAnimation>)>;
using MeshGeneratorDelegate = NamedCallback<names::kMeshGeneratorDelegate, void(MeshGeneratorBuffers)>;
namespace nested {
namespace SkeletonGraphic {
using SkeletonRendererDelegate =
    NamedCallback<names::kSkeletonRendererDelegate, void(std::shared_ptr<skeleton::SkeletonGraphic>)>;
}
namespace AnimationState {
using TrackEntryDelegate = NamedCallback<names::kTrackEntryDelegate, void(std::shared_ptr<TrackEntry>)>;
using TrackEntryEventDelegate =
    NamedCallback<names::kTrackEntryEventDelegate, void(std::shared_ptr<TrackEntry>, std::shared_ptr<Event>)>;
}  // namespace AnimationState
}  // namespace nested

}  // namespace skeleton

// ---------------------------------------------------------------- skeletal animation (second runtime)

namespace skeleton2 {

using standin::EventObject;

namespace names {
// The listener gets the event type as separate text ahead of the EventObject, which has a type
// string of its own; nothing here keeps the two equal.
inline constexpr char kEventListener[] = "EventListener";
}
// Event type, event object.
using EventListener = NamedCallback<names::kEventListener, void(const base::Text&, std::shared_ptr<EventObject>)>;

}  // namespace skeleton2

// ---------------------------------------------------------------- inline sprites, debugging aid

namespace sprite {
using standin::InlineSpriteGroup;
using standin::InlineSpriteInfo;
}  // namespace sprite

namespace debugaid {
using standin::DebuggerValue;
}  // namespace debugaid

// ---------------------------------------------------------------- voice

namespace voice {

using standin::CompletionCode;
using standin::MemberInfo;
// The numbers are written out, so a new entry placed between two others does not shift the
// existing values.
enum class EventCode { None = 0, MicOn = 1, MicOff = 2, SpeakerOn = 3, SpeakerOff = 4, Reconnected = 5 };
// 0 is a real language: a value-initialised Lang means Chinese, not unset, unlike EventCode and
// TranslateMode, where 0 is None.
enum class SpeechLanguage { Chinese = 0, English = 1, Japanese = 2, Korean = 3, Arabic = 4 };
enum class TranslateMode { None = 0, Text = 1, Speech = 2 };

using Text = const base::Text&;
using Code = CompletionCode;
using Lang = SpeechLanguage;
using Members = const std::vector<int>&;

// Name, signature: the SDK's log function and its notification handlers.
#define KVL_VOICE_NOTIFY_HANDLERS(X)                                                    \
  X(JoinRoomCompleteHandler, void(Code, Text, int))                                     \
  X(MemberVoiceHandler, void(Members, int))                                             \
  X(RoomMemberVoiceHandler, void(Text, int, int))                                       \
  X(RoomMemberVoiceWithUserIdHandler, void(Text, Text, int, int))                       \
  X(RoleChangeCompleteHandler, void(Code, Text, int, int))                              \
  X(StatusUpdateHandler, void(Code, Text, int))                                         \
  X(QuitRoomCompleteHandler, void(Code, Text, int))                                     \
  X(ApplyMessageKeyCompleteHandler, void(Code))                                         \
  X(UploadFileCompleteHandler, void(Code, Text, Text))                                  \
  X(DownloadFileCompleteHandler, void(Code, Text, Text))                                \
  X(PlayRecordFileCompleteHandler, void(Code, Text))                                    \
  X(SpeechToTextHandler, void(Code, Text, Text))                                        \
  X(StreamSpeechToTextHandler, void(Code, int, Text, Text))                             \
  X(StreamSpeechToTextRunningHandler, void(Text))                                       \
  X(EventUpdateHandler, void(EventCode, Text))                                          \
  X(MuteSwitchResultHandler, void(int))                                                 \
  X(PlayerReportHandler, void(Code, Text))                                              \
  X(SaveRecordFileIndexHandler, void(Code, Text, int))                                  \
  X(ChangeRoomMemberHandler, void(Code, Text, int, Text))                               \
  X(SpeechTranslateHandler, void(Code, Text, Text, Text, int))                          \
  X(SpeechFileTranslateHandler, void(Code, Text, Text, Text, int))                      \
  X(SpeechFileToTextHandler, void(Code, Text, Text, int))                               \
  X(TextToSpeechHandler, void(Code, Text, Lang, Text))                                  \
  X(TextToSpeechFileHandler, void(Code, Text, Lang, Text))                              \
  X(TextToStreamSpeechHandler, void(Code, Text, int))                                   \
  X(TextTranslateHandler, void(Code, Lang, Text, Lang, Text))                           \
  X(RealTimeSpeechTranslateHandler, void(Code, Lang, Lang, Text, Text, Text, int, Text)) \
  X(RealTimeSpeechToSpeechHandler, void(Code, Lang, Lang, Text, Text, Text, int, Text))  \
  X(RealTimeSpeechToTextHandler, void(Code, Lang, Lang, Text, Text, int, Text))          \
  X(EnableTranslateHandler, void(Code, Text, TranslateMode))                            \
  X(RealTimeTranslateTextHandler, void(Text, int, Text, int, Text))                     \
  X(QueryUserInfoHandler, void(Code, Text, std::shared_ptr<MemberInfo>))                \
  X(RoomMemberVoiceStatesHandler, void(Text, Members, int))                             \
  X(QueryMemberListHandler, void(Code, Text, const std::vector<std::shared_ptr<MemberInfo>>&)) \
  X(UserInfoUpdateHandler, void(Code, Text, int))                                       \
  X(MicLevelHandler, void(int))                                                         \
  X(VoiceEffectSwitchHandler, void(Code, Text, bool))                                   \
  X(ReceivedVoiceEffectSwitchHandler, void(Code, bool))                                 \
  X(SpeechToTextReportHandler, void(Code, Text, Text, Text))                            \
  X(VoiceEffectMessageHandler, void(Code, Text))                                        \
  X(RealTimeSecurityHandler, void(int, Text, Text))                                     \
  X(RecognitionResultHandler, void(Text, Text))                                         \
  X(RecordedAudioHandler, void(void*, int))                                             \
  X(PlayedAudioHandler, void(void*, int, int, int))                                     \
  X(KaraokeRecordDoneHandler, void(Code))                                               \
  X(BackgroundMusicEndHandler, void())                                                  \
  X(MicStateHandler, void(int))                                                         \
  X(AudioUnitPropertyHandler, void(void*))                                              \
  X(UserAudioRenderHandler, void(Text, int, int, void*, int))                           \
  X(WakeUpHandler, void(Text, Text))                                                    \
  X(DeliveredDataHandler, void(Text, int, Text))                                        \
  X(AudioDataSupplyHandler, int(void*, int, void*, void*, void*, void*))

namespace names {
// Written by hand because LogFunction is not in the handler list: its type goes into
// nested::VoiceExtension, the listed ones into nested::VoiceNotify.
inline constexpr char kLogFunction[] = "LogFunction";
// For MicLevelHandler this defines kMicLevelHandler holding "MicLevelHandler". Sig is unused but
// must be accepted, since the list passes two arguments. A signature counts as one argument
// despite its commas, because they stand inside its parentheses.
#define KVL_VOICE_NAME(Name, Sig) inline constexpr char k##Name[] = #Name;
// Has to come before the types below, which refer to these arrays. A handler name may appear only
// once in the list, since a repeated one would define the same array twice.
KVL_VOICE_NOTIFY_HANDLERS(KVL_VOICE_NAME)
#undef KVL_VOICE_NAME
}  // namespace names

namespace nested {
namespace VoiceExtension {
using LogFunction = NamedCallback<names::kLogFunction, void(Text)>;
}
namespace VoiceNotify {
// For MicLevelHandler this makes MicLevelHandler an alias of
// NamedCallback<names::kMicLevelHandler, void(int)>.
#define KVL_VOICE_TYPE(Name, Sig) using Name = NamedCallback<names::k##Name, Sig>;
// The list is plain text until it is expanded, so Code, Text, Lang and Members are looked up at
// this point: the expansion has to stand inside namespace voice, after those aliases. A handler
// added to the list gets its name and its type from the two expansions, with no other edit here.
// The list macro stays defined for files that include this header, while the two helper macros are
// removed after use.
KVL_VOICE_NOTIFY_HANDLERS(KVL_VOICE_TYPE)
#undef KVL_VOICE_TYPE
}  // namespace VoiceNotify
}  // namespace nested

}  // namespace voice

}  // namespace kvl::sdk
