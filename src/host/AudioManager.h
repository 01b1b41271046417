#pragma once
// Sound helpers kept as raw script functions that nothing registers, so scripts cannot
// reach them; the class itself offers scripts only New() and __tostring.
//
// The functions are written against the engine's sound types, given as parameters:
//   Source    a sound source: Stop(), Play(), PlayOneShot(std::shared_ptr<Clip>, float),
//             set_clip(std::shared_ptr<Clip>), set_volume(float)
//   Clip      a sound clip (nil is accepted where a clip is cleared or played)
//   Listener  an audio listener: set_enabled(bool); any engine behaviour by default
// Each checks its arguments as bound members do and raises a script error for a missing
// source or listener.
#include <lua.hpp>

#include <memory>

#include "platform/engine/Component.h"
#include "platform/lua/LuaGuard.h"
#include "platform/lua/bind/Readers.h"

namespace kvl {

class AudioManager {
 public:
  // (source): stops the source.
  template <class Source>
  static int LuaAudioStop(lua_State* L) {
    return lua::Guarded<&StopImpl<Source>>(L);
  }
  // (source, clip, volume): plays the clip once at the volume.
  template <class Source, class Clip>
  static int LuaAudioPlayOneShot(lua_State* L) {
    return lua::Guarded<&PlayOneShotImpl<Source, Clip>>(L);
  }
  // (source, clip, volume): sets the source's clip and volume and starts it.
  template <class Source, class Clip>
  static int LuaAudioPlayLoop(lua_State* L) {
    return lua::Guarded<&PlayLoopImpl<Source, Clip>>(L);
  }
  // (source): clears the source's clip.
  template <class Source, class Clip>
  static int LuaAudioStopLoop(lua_State* L) {
    return lua::Guarded<&StopLoopImpl<Source, Clip>>(L);
  }
  // (listener, enabled): enables or disables the listener.
  template <class Listener = engine::Behaviour>
  static int LuaSetAudioListenerEnabled(lua_State* L) {
    return lua::Guarded<&ListenerImpl<Listener>>(L);
  }

 private:
  // The object at `idx`; std::invalid_argument naming `what` when it is nil or gone.
  template <class T>
  static std::shared_ptr<T> Required(lua_State* L, int idx, const char* what) {
    std::shared_ptr<T> p = lua::Arg<std::shared_ptr<T>>::Read(L, idx);
    if constexpr (std::is_base_of_v<engine::Object, T>) {
      if (!engine::Object::IsAlive(p)) p.reset();
    }
    if (!p) ThrowMissing(what);
    return p;
  }
  [[noreturn]] static void ThrowMissing(const char* what);

  template <class Source>
  static int StopImpl(lua_State* L) {
    lua::detail::RequireCount(L, 1);
    Required<Source>(L, 1, "LuaAudioStop: the sound source")->Stop();
    return 0;
  }
  template <class Source, class Clip>
  static int PlayOneShotImpl(lua_State* L) {
    lua::detail::RequireCount(L, 3);
    auto source = Required<Source>(L, 1, "LuaAudioPlayOneShot: the sound source");
    auto clip = lua::Arg<std::shared_ptr<Clip>>::Read(L, 2);
    source->PlayOneShot(clip, lua::Arg<float>::Read(L, 3));
    return 0;
  }
  template <class Source, class Clip>
  static int PlayLoopImpl(lua_State* L) {
    lua::detail::RequireCount(L, 3);
    auto source = Required<Source>(L, 1, "LuaAudioPlayLoop: the sound source");
    auto clip = lua::Arg<std::shared_ptr<Clip>>::Read(L, 2);
    const float volume = lua::Arg<float>::Read(L, 3);
    source->set_clip(std::move(clip));
    source->set_volume(volume);
    source->Play();
    return 0;
  }
  template <class Source, class Clip>
  static int StopLoopImpl(lua_State* L) {
    lua::detail::RequireCount(L, 1);
    Required<Source>(L, 1, "LuaAudioStopLoop: the sound source")->set_clip(std::shared_ptr<Clip>());
    return 0;
  }
  template <class Listener>
  static int ListenerImpl(lua_State* L) {
    lua::detail::RequireCount(L, 2);
    auto listener = Required<Listener>(L, 1, "LuaSetAudioListenerEnabled: the audio listener");
    listener->set_enabled(lua::Arg<bool>::Read(L, 2));
    return 0;
  }
};

}  // namespace kvl
