/*
 * Gives Lua the ship batching manager: its methods for parts, and Instance through two free
 * functions that convert between the weak pointer stored in C++ and the shared one handed to
 * scripts.
 */
#include "scene/CombineInstanceShipsManagerWrap.h"

#include <memory>
#include <utility>

#include "platform/lua_engine/Bind.h"
#include "scene/CombineInstanceShipsManager.h"

namespace kvl {

namespace {

using Manager = CombineInstanceShipsManager;

// The manager is held weakly: nil once it is gone.
std::shared_ptr<Manager> GetInstance() { return Manager::Instance.lock(); }
// Storing does not keep the manager alive, and a null pointer clears Instance.
void SetInstance(std::shared_ptr<Manager> manager) { Manager::Instance = std::move(manager); }

}  // namespace

void CombineInstanceShipsManagerWrap::Register(lua::LuaState& state) {
  using namespace lua;
  using M = Manager;
  Registrar r(state);
  r.BeginClass<M, engine::ScriptComponent>("CombineInstanceShipsManager");
  r.RegFunction("AddCombine", Function<M, &M::AddCombine>);
  r.RegFunction("RemoveCombine", Function<M, &M::RemoveCombine>);
  r.RegFunction("SetCombineLocalBounds", Function<M, &M::SetCombineLocalBounds>);
  // Bound as a static, so scripts reach it through the class without an object.
  r.RegVar("Instance", StaticGetter<&GetInstance>, StaticSetter<&SetInstance>);
  r.EndClass();
}

}  // namespace kvl
