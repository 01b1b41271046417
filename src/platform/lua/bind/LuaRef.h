#pragma once
// Owned references to any Lua value (LuaRef) and to tables (LuaTable), held in
// the state's registry.  Copies share one reference; the last copy releases it,
// on any thread (off the owner thread at the state's next collection step).
// Closing the state or Dispose makes every copy absent; absent handles are equal.
#include <lua.hpp>

#include <memory>

namespace kvl::lua {

class LuaState;
namespace detail {
struct RefCell;
}

class LuaRef {
 public:
  LuaRef() = default;
  // A reference to the value at `idx` (nil, or a state not made by LuaState: empty).
  static LuaRef FromStack(lua_State* L, int idx);

  bool IsAlive() const;
  void Dispose();
  LuaState* state() const;
  // Pushes the value onto L (nil when absent or when L belongs to another state).
  void PushTo(lua_State* L) const;

  friend bool operator==(const LuaRef& a, const LuaRef& b);

 protected:
  std::shared_ptr<detail::RefCell> cell_;
};

class LuaTable : public LuaRef {
 public:
  LuaTable() = default;
  // A reference to the table at `idx`; any other value gives an empty handle.
  static LuaTable FromStack(lua_State* L, int idx);
};

}  // namespace kvl::lua
