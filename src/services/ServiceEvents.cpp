#include "services/ServiceEvents.h"

#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "script/core/ScriptHost.h"

namespace kvl {

namespace {

struct Entry {
  int code;
  std::vector<lua::Value> extra;
  ServiceEvents::Delivered delivered;
};

struct Road {
  std::mutex m;
  std::deque<Entry> waiting;
  std::weak_ptr<engine::Object> pump;  // main thread only
};

Road& R() {
  static Road* r = new Road;  // never destroyed: SDK workers may post during exit
  return *r;
}

class ServiceEventPump : public engine::ScriptComponent {
 public:
  const char* TypeName() const override { return "ServiceEventPump"; }
  void Update() override { ServiceEvents::DeliverOne(); }
};

}  // namespace

void ServiceEvents::Post(int code, std::vector<lua::Value> extra, Delivered delivered) {
  std::lock_guard lock(R().m);
  R().waiting.push_back({code, std::move(extra), std::move(delivered)});
}

void ServiceEvents::Attach() {
  auto pump = R().pump.lock();
  if (pump && !pump->IsBeingDestroyed()) return;
  auto go = engine::GameObject::Create("ServiceEvents");
  engine::Object::DontDestroyOnLoad(go);
  R().pump = go->AddComponent<ServiceEventPump>();
}

bool ServiceEvents::DeliverOne() {
  if (!ScriptHost::CheckThread() || !ScriptHost::mLua() || pending() == 0) return false;
  // The event waits while the scripts have no AppearEvent yet.
  const lua::LuaFunction f = ScriptHost::GetFunction("AppearEvent");
  if (!f.IsAlive()) return false;
  Entry e;
  {
    std::lock_guard lock(R().m);
    if (R().waiting.empty()) return false;
    e = std::move(R().waiting.front());
    R().waiting.pop_front();
  }
  ScriptHost::Args args{lua::Value(), lua::Value(e.code)};
  for (auto& v : e.extra) args.push_back(std::move(v));
  try {
    ScriptHost::CallFunction(f, args);
  } catch (const std::exception& ex) {
    engine::Debug::LogException(ex);
    return false;
  }
  if (e.delivered) e.delivered();
  return true;
}

std::size_t ServiceEvents::pending() {
  std::lock_guard lock(R().m);
  return R().waiting.size();
}

void ServiceEvents::Clear() {
  std::lock_guard lock(R().m);
  R().waiting.clear();
}

}  // namespace kvl
