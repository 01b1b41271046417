#pragma once
// An owned handle to a Lua function held in its state's registry.
//
// Copies share one registry reference (an atomic count); the last copy releases
// it.  Dispose releases it for every copy at once, as a shared reference would:
// after that, and after the state closes, every copy reads as not alive, and a
// non-alive handle compares equal to an empty one ("disposed equals absent").
//
// Calls run on the state's thread only, on its main Lua thread (also when made
// from a native function that a coroutine called).  Calling a non-alive handle does
// nothing: Begin/Push/PCall/End are no-ops and Invoke/Call/PlainCall return at
// once, so nothing ever enters a closed state.  A failed PCall has already ended
// the call (stack restored) when it throws; EndPCall is only for a successful one.
// Releasing the last copy on another thread is safe: the registry slot is freed
// at the state's next collection step.
#include <lua.hpp>

#include <concepts>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace kvl::lua {

class LuaState;
class Value;

namespace detail {
struct RefCell;
struct StateCore;
}  // namespace detail

class LuaFunction {
 public:
  LuaFunction() = default;
  LuaFunction(const LuaFunction& other) : cell_(other.cell_) {}
  LuaFunction(LuaFunction&& other) noexcept : cell_(std::move(other.cell_)) {}
  LuaFunction& operator=(const LuaFunction& other);
  LuaFunction& operator=(LuaFunction&& other) noexcept;
  ~LuaFunction();

  // Makes a reference to the function at `idx` of L (nil or a non-function gives
  // an empty handle).  L is the state's main thread or one of its coroutines.
  static LuaFunction FromStack(lua_State* L, int idx);

  bool IsAlive() const;
  void Dispose();
  LuaState* state() const;  // null when empty or when the state object is gone
  int ref() const;          // the registry ref while alive, else LUA_NOREF

  // Pushes the referenced function onto L (nil when not alive or when L belongs
  // to another state).
  void PushTo(lua_State* L) const;

  // The protected call, one step at a time.
  void BeginPCall();
  void Push() { PushNil(); }
  void Push(std::nullptr_t) { PushNil(); }
  void Push(bool b);
  void Push(double d);
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  void Push(T v) {
    Push(static_cast<double>(v));
  }
  void Push(std::string_view s);
  void Push(const char* s) { Push(std::string_view(s)); }
  void Push(const std::string& s) { Push(std::string_view(s)); }
  void Push(const Value& v);
  // Calls with the pushed arguments; returns the number of results, which stay
  // on the stack (at GetTop()-n+1 .. GetTop()) until EndPCall.  Throws
  // LuaException with the message handler's text on failure.
  int PCall();
  void EndPCall();

  // Whole calls; results are dropped and the stack is left as it was.  Invoke keeps
  // its call frame on the C++ stack, so calling a cached handle allocates nothing.
  void Invoke(std::span<const Value> args) const;
  template <class... A>
  void Call(A&&... args);
  void PlainCall();

  // Non-alive handles are all equal; alive ones are equal when they share one
  // reference (copies of one handle).
  friend bool operator==(const LuaFunction& a, const LuaFunction& b);

 private:
  friend class LuaState;
  struct Frame {
    std::shared_ptr<detail::StateCore> core;  // null: the handle was not alive at Begin
    int oldTop = 0;
    bool called = false;  // PCall succeeded: the function's place holds its results
  };

  explicit LuaFunction(std::shared_ptr<detail::RefCell> cell) : cell_(std::move(cell)) {}
  void PushNil();
  lua_State* OpenCall() const;  // L of the innermost active call, else null
  void FinishFrame();

  std::shared_ptr<detail::RefCell> cell_;
  std::vector<Frame> frames_;  // open calls on this handle (not copied)
};

template <class... A>
void LuaFunction::Call(A&&... args) {
  BeginPCall();
  try {
    (Push(std::forward<A>(args)), ...);
  } catch (...) {
    EndPCall();
    throw;
  }
  PCall();
  EndPCall();
}

}  // namespace kvl::lua
