#include "services/AppearEventRef.h"

#include <utility>

namespace kvl {

lua::LuaFunction AppearEventRef::Get() {
  {
    std::lock_guard lock(m_);
    if (fn_.IsAlive()) return fn_;
  }
  // Looked up outside our lock: GetFunction takes LuaManager's and may enter the state.
  lua::LuaFunction found = LuaManager::GetFunction("AppearEvent");
  std::lock_guard lock(m_);
  if (found.IsAlive()) fn_ = found;
  return found;
}

bool AppearEventRef::Send(int code, std::vector<lua::Value> extra) {
  lua::LuaFunction f = Get();
  if (!f.IsAlive()) return false;
  LuaManager::Args args{lua::Value(), lua::Value(code)};
  for (auto& v : extra) args.push_back(std::move(v));
  LuaManager::CallFunction(f, args);
  return true;
}

}  // namespace kvl
