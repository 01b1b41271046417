#include "platform/lua_engine/LayerTypes.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/lua/LuaState.h"
#include "platform/lua/LuaStateCore.h"
#include "platform/lua/bind/Registrar.h"
#include "platform/lua/bind/Shapes.h"
#include "platform/lua_engine/Vectors.h"

namespace kvl::lua {

namespace {

// A state as scripts see it: the shared core, so the object outlives neither
// the references' bookkeeping nor the state's own Lua side.
struct StateObject {
  static constexpr const char* kScriptName = "LuaState";
  std::shared_ptr<detail::StateCore> core;
  bool IsClosed() const { return !core->Usable(); }
  std::string ToString() const { return IsClosed() ? "LuaState (closed)" : "LuaState"; }
};

void MakeStateClass(lua_State* L) {
  Registrar r(L);
  r.BeginHiddenClass<StateObject>("LuaState");
  r.RegVar("IsClosed", Getter<StateObject, &StateObject::IsClosed>);
  r.EndClass();
}

const ClassInfo& StateClass() {
  static ClassInfo& info = []() -> ClassInfo& {
    ClassInfo& i = Class<StateObject>();
    i.autoRegister = &MakeStateClass;
    return i;
  }();
  return info;
}

}  // namespace

void PushStateObject(lua_State* L, LuaState* state) {
  if (!state) {
    lua_pushnil(L);
    return;
  }
  StateClass();
  // One object per core, so a state handed over twice is one script value.
  static std::mutex mutex;
  static auto* objects = new std::map<detail::StateCore*, std::weak_ptr<StateObject>>;
  std::shared_ptr<StateObject> object;
  {
    std::lock_guard lock(mutex);
    std::erase_if(*objects, [](const auto& e) { return e.second.expired(); });
    auto& slot = (*objects)[state->core().get()];
    object = slot.lock();
    if (!object) {
      object = std::make_shared<StateObject>(StateObject{state->core()});
      slot = object;
    }
  }
  PushObject(L, object);
}

void RegisterLayerTypes(Registrar& r) {
  RegisterInt64(r);
  RegisterTypeObjects(r);
  RegisterValueTypes(r);
}

void OpenLayerTypes(LuaState& state) {
  Registrar r(state);
  r.BeginModule("");
  RegisterLayerTypes(r);
  r.EndModule();
}

}  // namespace kvl::lua
