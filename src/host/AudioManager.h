#pragma once
// Sound helpers kept as script functions that nothing registers, so scripts cannot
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
#include <type_traits>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/lua/bind/Shapes.h"

namespace kvl {

class AudioManager {
 public:
  // A sound object that must be there: nil, or a destroyed engine object, raises
  // std::invalid_argument "<What> is nil".
  template <class T, const char* What>
  struct Present {
    std::shared_ptr<T> p;
    T* operator->() const { return p.get(); }
  };
  [[noreturn]] static void ThrowMissing(const char* what);

 private:
  static constexpr char kStop[] = "LuaAudioStop: the sound source";
  static constexpr char kOneShot[] = "LuaAudioPlayOneShot: the sound source";
  static constexpr char kLoop[] = "LuaAudioPlayLoop: the sound source";
  static constexpr char kStopLoop[] = "LuaAudioStopLoop: the sound source";
  static constexpr char kListener[] = "LuaSetAudioListenerEnabled: the audio listener";

  template <class Source>
  static void Stop(Present<Source, kStop> source) {
    source->Stop();
  }
  template <class Source, class Clip>
  static void PlayOneShot(Present<Source, kOneShot> source, std::shared_ptr<Clip> clip, float volume) {
    source->PlayOneShot(clip, volume);
  }
  template <class Source, class Clip>
  static void PlayLoop(Present<Source, kLoop> source, std::shared_ptr<Clip> clip, float volume) {
    source->set_clip(std::move(clip));
    source->set_volume(volume);
    source->Play();
  }
  template <class Source, class Clip>
  static void StopLoop(Present<Source, kStopLoop> source) {
    source->set_clip(std::shared_ptr<Clip>());
  }
  template <class Listener>
  static void SetListenerEnabled(Present<Listener, kListener> listener, bool enabled) {
    listener->set_enabled(enabled);
  }

 public:
  // (source): stops the source.
  template <class Source>
  static constexpr lua::Entry LuaAudioStop = lua::Function<AudioManager, &Stop<Source>>;
  // (source, clip, volume): plays the clip once at the volume.
  template <class Source, class Clip>
  static constexpr lua::Entry LuaAudioPlayOneShot = lua::Function<AudioManager, &PlayOneShot<Source, Clip>>;
  // (source, clip, volume): sets the source's clip and volume and starts it.
  template <class Source, class Clip>
  static constexpr lua::Entry LuaAudioPlayLoop = lua::Function<AudioManager, &PlayLoop<Source, Clip>>;
  // (source): clears the source's clip.
  template <class Source, class Clip>
  static constexpr lua::Entry LuaAudioStopLoop = lua::Function<AudioManager, &StopLoop<Source, Clip>>;
  // (listener, enabled): enables or disables the listener.
  template <class Listener = engine::Behaviour>
  static constexpr lua::Entry LuaSetAudioListenerEnabled = lua::Function<AudioManager, &SetListenerEnabled<Listener>>;
};

}  // namespace kvl

namespace kvl::lua {

template <class T, const char* What>
struct Arg<AudioManager::Present<T, What>> {
  static AudioManager::Present<T, What> Read(lua_State* L, int idx) {
    std::shared_ptr<T> p = Arg<std::shared_ptr<T>>::Read(L, idx);
    if constexpr (std::is_base_of_v<engine::Object, T>) {
      if (!engine::Object::IsAlive(p)) p.reset();
    }
    if (!p) AudioManager::ThrowMissing(What);
    return {std::move(p)};
  }
};

}  // namespace kvl::lua
