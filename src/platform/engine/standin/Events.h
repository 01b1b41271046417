#pragma once
// Persistent-style events of the interface layer: a list of listeners called in
// order.  The engine has no serialised listeners, so only runtime listeners exist.
//
// A listener is the engine's event action of the event's argument types (texts as
// possibly absent texts), so scripts hand over Lua functions and event-action
// callback objects alike.  Native code may add any callable of the event's own
// argument types.
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/base/Callback.h"
#include "platform/engine/Math.h"

namespace kvl::engine {

namespace names {
inline constexpr char kEventAction[] = "EventAction";
}

// The engine's event actions (its events module).
template <class... T>
using EventAction = base::Callback<void(T...), base::CallbackKind<names::kEventAction, T...>>;

namespace standin {

class EventBase {
 public:
  virtual ~EventBase() = default;
  virtual int GetListenerCount() const = 0;
  virtual void RemoveAllListeners() = 0;
};

namespace detail {
template <class T>
struct ListenerArg {
  using type = T;
};
template <>
struct ListenerArg<std::string> {
  using type = const base::Text&;
};
}  // namespace detail

template <class... A>
class Event : public EventBase {
 public:
  using Listener = EventAction<typename detail::ListenerArg<A>::type...>;

  // An empty listener is ignored.
  void AddListener(const Listener& listener) {
    if (listener) listeners_.push_back(listener);
  }
  // A native listener taking the event's own argument types.
  template <class F>
    requires(!std::is_convertible_v<F, const Listener&> && std::is_invocable_v<F&, const A&...>)
  void AddListener(F f) {
    AddListener(Listener::FromCallable([f = std::move(f)](typename detail::ListenerArg<A>::type... a) mutable {
      f(Unwrap<A>(a)...);
    }));
  }
  void RemoveAllListeners() override { listeners_.clear(); }
  int GetListenerCount() const override { return static_cast<int>(listeners_.size()); }
  // Calls a snapshot, so a listener may add or remove listeners.
  void Invoke(A... args) {
    const std::vector<Listener> snapshot = listeners_;
    for (const Listener& l : snapshot) l(args...);
  }

 private:
  template <class T, class V>
  static const T& Unwrap(const V& v) {
    if constexpr (std::is_same_v<T, std::string>) {
      static const std::string kNone;
      return v ? *v : kNone;
    } else {
      return v;
    }
  }

  std::vector<Listener> listeners_;
};

using VoidEvent = Event<>;
using TextEvent = Event<std::string>;
using IntEvent = Event<int>;
using FloatEvent = Event<float>;
using BoolEvent = Event<bool>;
using Vector2Event = Event<Vector2>;

// The interface elements' own event classes.
class ButtonClickedEvent : public VoidEvent {};
class ToggleEvent : public BoolEvent {};
class SliderEvent : public FloatEvent {};
class ScrollRectEvent : public Vector2Event {};
class DropdownEvent : public IntEvent {};
class SubmitEvent : public TextEvent {};
class OnChangeEvent : public TextEvent {};

}  // namespace standin
}  // namespace kvl::engine
