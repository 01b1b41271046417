#pragma once
// The script global "AppearEvent" as the platform services keep it: cached, and fetched
// again through LuaManager::GetFunction whenever the cached reference is missing or
// disposed (off the main thread, GetFunction reads only LuaManager's cache).  Events go
// to it on the services' one road (ServiceEvents).  Any thread.
#include <mutex>
#include <vector>

#include "host/LuaManager.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/Value.h"
#include "services/ServiceEvents.h"

namespace kvl {

class AppearEventRef {
 public:
  lua::LuaFunction Get();
  // Puts AppearEvent(nil, code, extra...) on the road.  False, and nothing sent, when
  // AppearEvent cannot be found.
  bool Send(int code, std::vector<lua::Value> extra = {});
  // Puts the event on the road even while AppearEvent cannot be found: it waits for
  // the script, and `delivered` runs once the script has taken it without error.
  static void SendKept(int code, std::vector<lua::Value> extra, ServiceEvents::Delivered delivered);

 private:
  std::mutex m_;
  lua::LuaFunction fn_;
};

}  // namespace kvl
