#pragma once
// The voice service's two delivery points, whose callback slots scripts fill, and the
// scripted side that decides which notifications the service delivers at its next Poll.
#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/sdk/standin_callbacks/CallbackTypes.h"

namespace kvl::sdk::standin {

class VoiceExtension {
 public:
  int logLevel = 2;
  voice::nested::VoiceExtension::LogFunction logFunction;
};

// One slot per notification, named "on" + the handler type's name
// (onJoinRoomCompleteHandler); an empty slot lets its notification go unheard.
class VoiceNotify {
 public:
#define KVL_VOICE_SLOT(Name, Sig) voice::nested::VoiceNotify::Name on##Name;
  KVL_VOICE_NOTIFY_HANDLERS(KVL_VOICE_SLOT)
#undef KVL_VOICE_SLOT
  // Notifications waiting for the next Poll.
  int pending() const;
};

}  // namespace kvl::sdk::standin

namespace kvl::sdk::voice {

class FakeVoice {
 public:
  // Queues one delivery for the next Poll of an initialised engine.  `callback` names a
  // handler type ("JoinRoomCompleteHandler") or "LogFunction"; `args` holds its arguments
  // in order: texts as strings (null: absent), integers and enumeration values as
  // integers, booleans, member ids as an array of integers, member records as
  // {"memberId": n, "openId": "..."}, native pointers as null or an integer address.
  // std::invalid_argument when the name is unknown or the arguments do not fit.
  static void Script(const std::string& callback, const nlohmann::json& args);
  static std::size_t pending();
  static void Reset();

  // Runs every waiting delivery (the engine's Poll).  A slot that is empty, or a missing
  // notify or extension, drops its delivery; a script error reaches the caller after the
  // deliveries before it have run, and the later ones stay waiting.
  static void Deliver(standin::VoiceNotify* notify, standin::VoiceExtension* extension);
};

}  // namespace kvl::sdk::voice
