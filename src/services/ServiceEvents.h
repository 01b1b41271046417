#pragma once
// The one road of the platform services' events to the scripts.
//
// Every AppearEvent(nil, code, ...) of sign-in, linking, purchases and the channel
// listener is put here, from any thread, and delivered on the main thread in the order
// it was put, one event per frame, each through LuaManager::CallFunction while the main
// Lua state runs and has a global AppearEvent (until then the events wait).  A call that
// puts an event returns before the script sees it.
//
// An event may carry a delivery step: it runs on the main thread after AppearEvent has
// returned without error, and never otherwise (a failed call is logged as an
// exception line and the event is dropped, as are events still waiting at exit).
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/lua/Value.h"

namespace kvl {

class ServiceEvents {
 public:
  using Delivered = std::function<void()>;

  // Any thread.
  static void Post(int code, std::vector<lua::Value> extra, Delivered delivered = {});
  // Main thread: makes the pump object that delivers, when none lives; it survives
  // scene loads.
  static void Attach();
  // Main thread: delivers the oldest waiting event if the main state runs (the pump
  // calls it every frame); false when nothing was delivered.
  static bool DeliverOne();
  static std::size_t pending();
  // Drops every waiting event (tests).
  static void Clear();
};

}  // namespace kvl
