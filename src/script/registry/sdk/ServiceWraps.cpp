// Voice, analytics, inline sprites, script debugging, the binding layer's
// logger and profiler, and the channel SDK's records.
#include <chrono>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/sdk/ChannelRecords.h"
#include "platform/sdk/standin/Services.h"
#include "platform/sdk/standin_callbacks/Voice.h"
#include "script/registry/Platform.h"

namespace kvl::registry::sdk_wraps {

using namespace kvl::lua;
using namespace kvl::sdk::standin;
using engine::Behaviour;

namespace {

// Feeds C++ services to Lua: each Bind function receives a Lua state and a Place and registers one
// type's names there through a shared set of table builders. Enums go in as name and value tables,
// records as classes with a constructor and fields, and stateless services as static libraries.
// Where a member can't be bound as it stands, a small adapter in the unnamed namespace does the
// conversion, as for the voice settings and the error text. The profiler is the one piece here
// that keeps state of its own, a separate stack for each thread.
constexpr EnumValue<CompletionCode> kCompletionCode[] = {{"Success", CompletionCode::Success},
                                                         {"InvalidParam", CompletionCode::InvalidParam},
                                                         {"NotInit", CompletionCode::NotInit},
                                                         {"NetworkFail", CompletionCode::NetworkFail},
                                                         {"Timeout", CompletionCode::Timeout},
                                                         {"NoPermission", CompletionCode::NoPermission}};
constexpr EnumValue<sdk::FuncType> kFuncType[] = {{"None", sdk::FuncType::None},
                                                  {"Forum", sdk::FuncType::Forum},
                                                  {"UserCenter", sdk::FuncType::UserCenter},
                                                  {"Toolbar", sdk::FuncType::Toolbar},
                                                  {"CustomerService", sdk::FuncType::CustomerService},
                                                  {"Share", sdk::FuncType::Share}};
constexpr EnumValue<sdk::ToolBarPlace> kToolbarPlace[] = {{"TopLeft", sdk::ToolBarPlace::TopLeft},
                                                          {"MiddleLeft", sdk::ToolBarPlace::MiddleLeft},
                                                          {"BottomLeft", sdk::ToolBarPlace::BottomLeft},
                                                          {"TopRight", sdk::ToolBarPlace::TopRight},
                                                          {"MiddleRight", sdk::ToolBarPlace::MiddleRight},
                                                          {"BottomRight", sdk::ToolBarPlace::BottomRight}};

// The binding layer's logger: script text into the engine log.
struct LuaLog {
  // The view is passed straight on and no copy is made here, so the caller's text has to outlive
  // the call.
  static void Log(std::string_view m) { engine::Debug::Log(m); }
  static void LogWarning(std::string_view m) { engine::Debug::LogWarning(m); }
  static void LogError(std::string_view m) { engine::Debug::LogError(m); }
};

// The binding layer's profiler: nested named samples per thread; EndSample gives
// the closed sample's seconds (-1 with none open).
struct LuaProfiler {
  struct Sample {
    std::string name;
    // A steady clock can't run backwards, so setting the system time during a sample doesn't
    // distort its length.
    std::chrono::steady_clock::time_point start;
  };
  // The stack is built on a thread's first use and lives until that thread ends. Being
  // thread-local it needs no lock, but a sample has to be closed on the thread that opened it:
  // EndSample elsewhere sees a different stack.
  static std::vector<Sample>& Open() {
    thread_local std::vector<Sample> open;
    return open;
  }
  // The name is moved into the sample before the clock is read, because braced initialisers run
  // left to right. Any growth of the vector happens after that reading and so counts towards the
  // sample.
  static void BeginSample(std::string name) { Open().push_back({std::move(name), std::chrono::steady_clock::now()}); }
  // Closes the innermost sample, whatever its name, and an outer sample's time includes the inner
  // ones. With A begun at 0 s and B at 2 s, a call at 5 s gives 3 for B, a call at 6 s gives 6 for
  // A, and a third call gives -1.
  static double EndSample() {
    auto& open = Open();
    if (open.empty()) return -1;
    // Measured before the pop, since pop_back destroys the element that holds the start time.
    const auto elapsed = std::chrono::steady_clock::now() - open.back().start;
    open.pop_back();
    return std::chrono::duration<double>(elapsed).count();
  }
  // Counts the calling thread's open samples only; after two begins and one end it is 1.
  static int depth() { return static_cast<int>(Open().size()); }
};

// Gives null when no text is set, which keeps "no message" apart from an empty one. The pointer is
// borrowed from the record's own string, so it lasts only until errMsg is changed or the record
// goes away.
const char* ErrMsgOf(sdk::ErrorMsg& e) { return e.errMsg ? e.errMsg->c_str() : nullptr; }
// The test is on the view's pointer and not its length: a view with null data clears the message,
// while a view of "" has a non-null pointer and length 0 and stores an empty string. Testing
// empty() instead would merge the two cases.
void SetErrMsg(sdk::ErrorMsg& e, std::string_view text) {
  if (text.data()) {
    // The explicit std::string copies the characters, so the record doesn't depend on the caller's
    // buffer.
    e.errMsg = std::string(text);
  } else {
    e.errMsg.reset();
  }
}

// Builds a new Settings object on each read. A script that assigns a field of the result changes
// its own copy, and the engine's settings stay as they were.
std::shared_ptr<VoiceEngine::Settings> SettingsOf(VoiceEngine& v) {
  return std::make_shared<VoiceEngine::Settings>(v.settings());
}

}  // namespace

// The table is a template argument, so it has to be a constexpr array with static storage; a local
// array would not compile here.
void BindCompletionCode(LuaState& s, const Place& p) { EnumOf<CompletionCode, kCompletionCode>(s, p); }

void BindVoiceEngine(LuaState& s, const Place& p) {
  using V = VoiceEngine;
  // Meta gets no constructor list, unlike the settings record below; GetEngine is the registered
  // function that names the engine itself. The settings go through SettingsOf, while notify and
  // extension are bound as direct members.
  ClassTable<V>(s, p)
      .Fn("GetEngine", Function<V, &V::GetEngine>)
      .Fn("Init", Function<V, &V::Init>)
      .Fn("IsInit", Function<V, &V::IsInit>)
      .Fn("Poll", Function<V, &V::Poll>)
      .Meta()
      .ReadOnly<&SettingsOf>("settings")
      .Var<&V::notify>("notify")
      .Var<&V::extension>("extension");
}

void BindVoiceSettings(LuaState& s, const Place& p) {
  using S = VoiceEngine::Settings;
  // New<> lists a constructor without arguments, so a script makes the record first and then fills
  // in its fields one at a time.
  ClassTable<S>(s, p)
      .Meta(Constructors<S, New<>>)
      .Var<&S::appId>("appId")
      .Var<&S::appKey>("appKey")
      .Var<&S::openId>("openId");
}

void BindVoiceExtension(LuaState& s, const Place& p) {
  ClassTable<VoiceExtension>(s, p)
      .Meta(Constructors<VoiceExtension, New<>>)
      .Var<&VoiceExtension::logLevel>("logLevel")
      .Var<&VoiceExtension::logFunction>("logFunction");
}

void BindVoiceNotify(LuaState& s, const Place& p) {
  // Kept in a variable rather than one chained expression because the macro below expands to a
  // separate statement on t for each handler.
  auto t = ClassTable<VoiceNotify>(s, p);
  t.Meta(Constructors<VoiceNotify, New<>>).ReadOnly<&VoiceNotify::pending>("pending");
// Adjacent literals join, so a list entry named Foo would bind the member onFoo under the key
// "onFoo". Sig isn't used but must be accepted, as the list passes two arguments per entry. A
// handler added to the list is bound without a change here, provided VoiceNotify has the matching
// member.
#define KVL_VOICE_SLOT_VAR(Name, Sig) t.Var<&VoiceNotify::on##Name>("on" #Name);
  KVL_VOICE_NOTIFY_HANDLERS(KVL_VOICE_SLOT_VAR)
#undef KVL_VOICE_SLOT_VAR
}

void BindMemberInfo(LuaState& s, const Place& p) {
  using M = MemberInfo;
  ClassTable<M>(s, p).Meta(Constructors<M, New<>>).Var<&M::memberId>("memberId").Var<&M::openId>("openId");
}

void BindAnalytics(LuaState& s, const Place& p) {
  using A = Analytics;
  StaticLib(s, p)
      .Fn("Init", Function<A, &A::Init>)
      .Fn("SetUserId", Function<A, &A::SetUserId>)
      .Fn("LogEvent", Function<A, &A::LogEvent>)
      .Var<&A::initialised>("initialised")
      .Var<&A::userId>("userId")
      .Var<&A::eventCount>("eventCount");
}

void BindInlineSpriteGroup(LuaState& s, const Place& p) {
  using G = InlineSpriteGroup;
  ClassTable<G>(s, p)
      .Meta(Constructors<G, New<>>)
      .Var<&G::tag>("tag")
      .Var<&G::size>("size")
      .Var<&G::width>("width")
      .Var<&G::spriteInfos>("spriteInfos")
      .ReadOnly<&G::count>("count");
}

void BindInlineSpriteInfo(LuaState& s, const Place& p) {
  using I = InlineSpriteInfo;
  ClassTable<I>(s, p).Meta(Constructors<I, New<>>).Var<&I::name>("name").Var<&I::rect>("rect").Var<&I::pivot>(
      "pivot");
}

void BindInlineText(LuaState& s, const Place& p) {
  // Like the other inline sprite types that name an engine base, this one passes no constructor
  // list to Meta; only the plain group and info records do.
  ClassTable<InlineText, engine::Text>(s, p).Meta().ReadOnly<&InlineText::plainText>("plainText");
}

void BindInlineSpriteAsset(LuaState& s, const Place& p) {
  using A = InlineSpriteAsset;
  ClassTable<A, engine::Object>(s, p)
      .Meta()
      .Var<&A::id>("id")
      .Var<&A::groups>("groups")
      .ReadOnly<&A::groupCount>("groupCount");
}

void BindInlineSpriteGraphic(LuaState& s, const Place& p) {
  ClassTable<InlineSpriteGraphic, engine::standin::MaskableGraphic>(s, p).Meta().Var<&InlineSpriteGraphic::spriteAsset>(
      "spriteAsset");
}

void BindInlineSpriteManager(LuaState& s, const Place& p) {
  ClassTable<InlineSpriteManager, Behaviour>(s, p).Meta().Var<&InlineSpriteManager::textCount>("textCount");
}

void BindScriptDebugger(LuaState& s, const Place& p) {
  using D = ScriptDebugger;
  ClassTable<D>(s, p).Meta().Static<&D::IsAttached>("IsAttached").Static<&D::port>("port");
}

void BindDebuggerValue(LuaState& s, const Place& p) {
  using V = DebuggerValue;
  ClassTable<V>(s, p)
      .Meta(Constructors<V, New<>>)
      .Var<&V::name>("name")
      .Var<&V::type>("type")
      .Var<&V::value>("value");
}

void BindLuaLog(LuaState& s, const Place& p) {
  // LuaLog serves purely as a scope for static functions, so no instance of it is needed.
  StaticLib(s, p)
      .Fn("Log", Function<LuaLog, &LuaLog::Log>)
      .Fn("LogWarning", Function<LuaLog, &LuaLog::LogWarning>)
      .Fn("LogError", Function<LuaLog, &LuaLog::LogError>);
}

void BindLuaProfiler(LuaState& s, const Place& p) {
  using P = LuaProfiler;
  // depth is a function but is registered with Var beside the two Fn entries, so scripts see it as
  // a value and not as a call. It reports on the thread that reads it.
  StaticLib(s, p)
      .Fn("BeginSample", Function<P, &P::BeginSample>)
      .Fn("EndSample", Function<P, &P::EndSample>)
      .Var<&P::depth>("depth");
}

// ---------------------------------------------------------------- channel SDK records

void BindChannelSdkListener(LuaState& s, const Place& p) {
  // Registers the type and its base alone; no function or field of the listener is listed for
  // scripts.
  ClassOnly<sdk::ChannelSdkListener, engine::ScriptComponent>(s, p);
}

void BindGameRoleInfo(LuaState& s, const Place& p) {
  using G = sdk::GameRoleInfo;
  ClassTable<G>(s, p)
      .Meta(Constructors<G, New<>>)
      .Var<&G::serverId>("serverId")
      .Var<&G::serverName>("serverName")
      .Var<&G::roleId>("roleId")
      .Var<&G::roleName>("roleName")
      .Var<&G::roleLevel>("roleLevel");
}

void BindOrderInfo(LuaState& s, const Place& p) {
  using O = sdk::OrderInfo;
  ClassTable<O>(s, p)
      .Meta(Constructors<O, New<>>)
      .Var<&O::goodsID>("goodsID")
      .Var<&O::goodsName>("goodsName")
      .Var<&O::price>("price")
      .Var<&O::count>("count")
      .Var<&O::orderNote>("orderNote");
}

void BindPayResult(LuaState& s, const Place& p) {
  using R = sdk::PayResult;
  ClassTable<R>(s, p)
      .Meta(Constructors<R, New<>>)
      .Var<&R::orderId>("orderId")
      .Var<&R::goodsID>("goodsID")
      .Var<&R::message>("message");
}

void BindFuncType(LuaState& s, const Place& p) { EnumOf<sdk::FuncType, kFuncType>(s, p); }
void BindToolbarPlace(LuaState& s, const Place& p) { EnumOf<sdk::ToolBarPlace, kToolbarPlace>(s, p); }

void BindErrorMsg(LuaState& s, const Place& p) {
  // errMsg is an optional string, so it is bound through the getter and setter pair instead of a
  // member pointer. Binding must keep both halves in step: null out for an unset message, null in
  // to unset it.
  ClassTable<sdk::ErrorMsg>(s, p).Meta(Constructors<sdk::ErrorMsg, New<>>).Var<&ErrMsgOf, &SetErrMsg>("errMsg");
}

}  // namespace kvl::registry::sdk_wraps
