#pragma once
// Script binding of LoginManager: the boot controller's notice routine, fill animation, shut-down
// and error reports, its interface fields and the read-only FirstRun.
//
// LoadNotice gives the routine in its script form: a function that runs one step of the
// routine per call and returns true while the routine wants another frame, false once it
// has ended (and from then on).  Scripts hand it to their routine runner, which calls it
// once per frame, e.g. from a coroutine: while step() do coroutine.yield() end.
namespace kvl {

namespace lua {
class LuaState;
}

class LoginManagerWrap {
 public:
  // Registers into the open module (the global table).
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
