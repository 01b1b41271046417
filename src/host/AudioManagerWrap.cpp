/*
 * Opens the script class AudioManager, registers a constructor as its one explicit member and
 * closes it again.
 */
#include "host/AudioManagerWrap.h"

#include "host/AudioManager.h"
#include "platform/lua_engine/Bind.h"

namespace kvl {

void AudioManagerWrap::Register(lua::LuaState& state) {
  using namespace lua;
  Registrar r(state);
  r.BeginClass<AudioManager>("AudioManager");
  r.RegFunction("New", Constructors<AudioManager, New<>>);
  r.EndClass();
}

}  // namespace kvl
