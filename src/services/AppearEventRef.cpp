#include "services/AppearEventRef.h"

#include <utility>

namespace kvl {

lua::LuaFunction AppearEventRef::Get() {
  {
    std::lock_guard lock(m_);
    if (fn_.IsAlive()) return fn_;
  }
  // Looked up outside our lock: GetFunction takes ScriptHost's and may enter the state.
  lua::LuaFunction found = ScriptHost::GetFunction("AppearEvent");
  std::lock_guard lock(m_);
  if (found.IsAlive()) fn_ = found;
  return found;
}

void AppearEventRef::Send(int code, std::vector<lua::Value> extra, ServiceEvents::Delivered delivered) {
  ServiceEvents::Post(code, std::move(extra), std::move(delivered));
}

}  // namespace kvl
