#pragma once
// Internal: the part of a state that its references share.  A reference may
// outlive the LuaState object and may be dropped on any thread, so it holds
// this core, never the state itself.
#include <lua.hpp>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kvl::lua {
class LuaState;
}

namespace kvl::lua::detail {

struct StateCore {
  lua_State* L = nullptr;            // main Lua thread; valid until the real close
  LuaState* owner = nullptr;         // cleared when the LuaState object dies
  std::thread::id thread;            // the only thread that may enter L
  std::atomic<bool> closed{false};   // set by Close: no new calls, every ref dead
  int depth = 0;                     // host calls running in L (owner thread only)
  int errorRef = LUA_NOREF;          // message handler of protected calls, when > 0

  std::mutex pendingMutex;           // guards pendingUnrefs and the closed transition
  std::vector<int> pendingUnrefs;    // refs dropped off the owner thread

  bool OnOwnerThread() const { return std::this_thread::get_id() == thread; }
  // Safe on any thread: L is set before the core is shared and stays valid until
  // after `closed` is set.
  bool Usable() const { return !closed.load(std::memory_order_acquire); }

  // Releases a registry ref now (owner thread) or at the next collection step.
  void Release(int ref);
  // Runs the releases queued by other threads (owner thread).
  void DrainPending();

  // Host calls bracket every entry into L; a Close requested while one runs
  // (a script closing its own state) takes effect when the outermost returns.
  void EnterCall() { ++depth; }
  void LeaveCall();
  // Marks the core closed and closes L now, or after the running calls.
  void Close();
};

// Brackets a host entry into L that may run scripts.  After the guard ends, L
// may be closed: touch nothing of the state then.
class CallGuard {
 public:
  explicit CallGuard(std::shared_ptr<StateCore> core) : core_(std::move(core)) { core_->EnterCall(); }
  ~CallGuard() { core_->LeaveCall(); }
  CallGuard(const CallGuard&) = delete;
  CallGuard& operator=(const CallGuard&) = delete;

 private:
  std::shared_ptr<StateCore> core_;
};

// Pushes the message handler: the state's handler when set, else the default.
void PushMessageHandler(StateCore& core);
// The default handler: the error text, "\n", then the stack traceback.
int DefaultMessageHandler(lua_State* L);
// Text of the value at idx, calling __tostring under protection; never raises.
std::string ValueText(lua_State* L, int idx);
// After a failed lua_pcall/load: takes the error text, restores `oldTop`, throws.
[[noreturn]] void ThrowCallError(lua_State* L, int status, int oldTop);
// Throws LuaException when L is closed or the caller is not on its thread.
void CheckEnterable(const StateCore& core);

// One registry reference, shared by every copy of a LuaFunction.
struct RefCell {
  RefCell(std::shared_ptr<StateCore> c, int r) : core(std::move(c)), ref(r) {}
  ~RefCell() { Release(); }
  RefCell(const RefCell&) = delete;
  RefCell& operator=(const RefCell&) = delete;

  void Release() {
    const int r = ref.exchange(LUA_NOREF, std::memory_order_acq_rel);
    if (r > 0) core->Release(r);
  }
  bool Alive() const { return ref.load(std::memory_order_acquire) > 0 && core->Usable(); }

  std::shared_ptr<StateCore> core;
  std::atomic<int> ref;
};

}  // namespace kvl::lua::detail
