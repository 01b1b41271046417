/*
 * Keeps the voice and analytics state in process-wide objects and strips sprite tags from inline
 * text. Voice calls go through one shared engine, where Init must succeed before Poll delivers
 * anything. The analytics functions share one record and take its mutex on each call.
 */
#include "platform/sdk/standin/Services.h"

#include <regex>

#include "platform/sdk/standin_callbacks/Voice.h"

namespace kvl::sdk::standin {

std::shared_ptr<VoiceEngine> VoiceEngine::GetEngine() {
  static auto* engine = new std::shared_ptr<VoiceEngine>(std::make_shared<VoiceEngine>());
  return *engine;
}

CompletionCode VoiceEngine::Init(const std::string& appId, const std::string& appKey, const std::string& openId) {
  // A refused call returns before any change, so an earlier successful Init stays in force. An
  // empty appKey is accepted.
  if (appId.empty() || openId.empty()) return CompletionCode::InvalidParam;
  settings_ = Settings{appId, appKey, openId};
  initialised_ = true;
  return CompletionCode::Success;
}

CompletionCode VoiceEngine::Poll() {
  if (!initialised_) return CompletionCode::NotInit;
  voice::FakeVoice::Deliver(notify.get(), extension.get());
  return CompletionCode::Success;
}

namespace {
struct AnalyticsState {
  std::mutex mutex;
  bool initialised = false;
  std::string userId;
  int events = 0;
};
AnalyticsState& analytics() {
  static auto* a = new AnalyticsState;
  return *a;
}
}  // namespace

void Analytics::Init(const std::string& appId) {
  std::lock_guard lock(analytics().mutex);
  // An empty id switches counting off again; userId and events stay as they were.
  analytics().initialised = !appId.empty();
}
bool Analytics::initialised() {
  std::lock_guard lock(analytics().mutex);
  return analytics().initialised;
}
void Analytics::SetUserId(const std::string& id) {
  std::lock_guard lock(analytics().mutex);
  analytics().userId = id;
}
std::string Analytics::userId() {
  std::lock_guard lock(analytics().mutex);
  return analytics().userId;
}
void Analytics::LogEvent(const std::string& name) {
  std::lock_guard lock(analytics().mutex);
  if (analytics().initialised && !name.empty()) ++analytics().events;
}
int Analytics::eventCount() {
  std::lock_guard lock(analytics().mutex);
  return analytics().events;
}

std::string InlineText::plainText() const {
  // Static, so the pattern is compiled once. "Hi <quad name=a/>[#1]!" becomes "Hi !", while a tag
  // without its closing bracket stays in the text.
  static const std::regex tags(R"(<quad[^>]*/?>|\[#[^\]]*\])");
  return std::regex_replace(text, tags, "");
}

}  // namespace kvl::sdk::standin
