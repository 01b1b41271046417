#pragma once
// The script global "AppearEvent" as the platform services keep it: cached, and fetched
// again through ScriptHost::GetFunction whenever the cached reference is missing or
// disposed (off the main thread, GetFunction reads only ScriptHost's cache).  Events go
// to it on the services' one road (ServiceEvents).  Any thread.
#include <mutex>
#include <vector>

#include "platform/lua/LuaFunction.h"
#include "platform/lua/Value.h"
#include "script/core/ScriptHost.h"
#include "services/ServiceEvents.h"

namespace kvl {

class AppearEventRef {
 public:
  lua::LuaFunction Get();
  // Puts AppearEvent(nil, code, extra...) on the road.  The script function is looked
  // up on the main thread when the event's turn comes, so an event sent from a worker
  // before the scripts' AppearEvent was first looked up is not lost; `delivered` runs
  // once the script has taken the event without error.
  static void Send(int code, std::vector<lua::Value> extra = {}, ServiceEvents::Delivered delivered = {});

 private:
  std::mutex m_;
  lua::LuaFunction fn_;
};

}  // namespace kvl
