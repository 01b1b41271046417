#pragma once
// Persistent-style events of the interface layer: a list of listeners called in
// order.  The engine has no serialised listeners, so only runtime listeners exist.
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Math.h"

namespace kvl::engine::standin {

class EventBase {
 public:
  virtual ~EventBase() = default;
  virtual int GetListenerCount() const = 0;
  virtual void RemoveAllListeners() = 0;
};

template <class... A>
class Event : public EventBase {
 public:
  using Listener = std::function<void(A...)>;

  // An empty listener is ignored.
  void AddListener(Listener listener) {
    if (listener) listeners_.push_back(std::move(listener));
  }
  void RemoveAllListeners() override { listeners_.clear(); }
  int GetListenerCount() const override { return static_cast<int>(listeners_.size()); }
  // Calls a snapshot, so a listener may add or remove listeners.
  void Invoke(A... args) {
    const std::vector<Listener> snapshot = listeners_;
    for (const Listener& l : snapshot) l(args...);
  }

 private:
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

}  // namespace kvl::engine::standin
