#pragma once
// The script global "AppearEvent" as the platform services keep it: cached, and fetched
// again through LuaManager::GetFunction whenever the cached reference is missing or
// disposed (off the main thread, GetFunction reads only LuaManager's cache).  Any thread.
#include <mutex>
#include <vector>

#include "host/LuaManager.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/Value.h"

namespace kvl {

class AppearEventRef {
 public:
  lua::LuaFunction Get();
  // AppearEvent(nil, code, extra...) through LuaManager::CallFunction, which runs it at
  // once on the main thread and queues it otherwise.  False, and nothing sent, when
  // AppearEvent cannot be found.
  bool Send(int code, std::vector<lua::Value> extra = {});

 private:
  std::mutex m_;
  lua::LuaFunction fn_;
};

}  // namespace kvl
