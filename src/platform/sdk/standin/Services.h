#pragma once
// The voice, analytics, inline-sprite and script-debugging stand-ins: each
// keeps what it is told in memory and reports it back; no service is reached.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/standin/Interface.h"

namespace kvl::sdk::standin {

// ---------------------------------------------------------------- voice

enum class CompletionCode { Success = 0, InvalidParam = 1, NotInit = 2, NetworkFail = 3, Timeout = 4, NoPermission = 5 };

struct MemberInfo {
  int memberId = 0;
  std::string openId;
};

class VoiceNotify;     // standin_callbacks/Voice.h
class VoiceExtension;  // standin_callbacks/Voice.h

class VoiceEngine {
 public:
  struct Settings {
    std::string appId;
    std::string appKey;
    std::string openId;
  };
  static std::shared_ptr<VoiceEngine> GetEngine();
  // InvalidParam for an empty app id or open id.
  CompletionCode Init(const std::string& appId, const std::string& appKey, const std::string& openId);
  bool IsInit() const { return initialised_; }
  // Once initialised, delivers the notifications waiting (FakeVoice) to `notify` and
  // `extension`, on the calling thread, in order.
  CompletionCode Poll();
  const Settings& settings() const { return settings_; }

  // Where notifications and log lines go; scripts set them.
  std::shared_ptr<VoiceNotify> notify;
  std::shared_ptr<VoiceExtension> extension;

 private:
  Settings settings_;
  bool initialised_ = false;
};

// ---------------------------------------------------------------- analytics

class Analytics {
 public:
  static void Init(const std::string& appId);
  static bool initialised();
  static void SetUserId(const std::string& userId);
  static std::string userId();
  // Events before Init are dropped, as the SDK does.
  static void LogEvent(const std::string& name);
  static int eventCount();
};

// ---------------------------------------------------------------- inline sprites

struct InlineSpriteInfo {
  std::string name;
  engine::Rect rect;
  engine::Vector2 pivot{0.5f, 0.5f};
};

struct InlineSpriteGroup {
  std::string tag;
  float size = 24;
  float width = 1;
  std::vector<InlineSpriteInfo> spriteInfos;
  int count() const { return static_cast<int>(spriteInfos.size()); }
};

class InlineSpriteAsset : public engine::Object {
 public:
  using Object::Object;
  const char* TypeName() const override { return "InlineSpriteAsset"; }
  int id = 0;
  std::vector<InlineSpriteGroup> groups;
  int groupCount() const { return static_cast<int>(groups.size()); }
};

class InlineText : public engine::Text {
 public:
  const char* TypeName() const override { return "InlineText"; }
  // The text without its sprite tags ("<quad ... />" and "[#tag]").
  std::string plainText() const;
};

class InlineSpriteGraphic : public engine::standin::MaskableGraphic {
 public:
  const char* TypeName() const override { return "InlineSpriteGraphic"; }
  std::shared_ptr<InlineSpriteAsset> spriteAsset;
};

class InlineSpriteManager : public engine::Behaviour {
 public:
  const char* TypeName() const override { return "InlineSpriteManager"; }
  int textCount = 0;
};

// ---------------------------------------------------------------- script debugging

struct DebuggerValue {
  std::string name;
  std::string type;
  std::string value;
  std::string ToString() const { return name + " (" + type + ") = " + value; }
};

// No debugger runs inside the player: nothing attaches.
class ScriptDebugger {
 public:
  static bool IsAttached() { return false; }
  static int port() { return 0; }
};

}  // namespace kvl::sdk::standin
