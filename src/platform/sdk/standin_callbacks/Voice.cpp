/*
 * Turns scripted JSON calls into typed callback invocations and holds them in one process-wide
 * queue until the voice service is polled. Script finds a maker by callback name, and the maker
 * checks and converts the arguments at once, so a script that does not fit throws before anything
 * is queued. What is queued is a closure over the converted values; it looks up its slot only when
 * Deliver runs it. The static FakeVoice methods share the queue and take its mutex for each
 * access.
 */
#include "platform/sdk/standin_callbacks/Voice.h"

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/engine/Debug.h"

namespace kvl::sdk::voice {

namespace {

using json = nlohmann::json;
using standin::VoiceExtension;
using standin::VoiceNotify;

// One argument read from the file's JSON, by the parameter's type.
template <class T>
struct From;

template <>
struct From<int> {
  static int Get(const json& j) {
    if (!j.is_number_integer()) throw std::invalid_argument("an integer");
    return j.get<int>();
  }
};
template <>
struct From<bool> {
  static bool Get(const json& j) {
    if (!j.is_boolean()) throw std::invalid_argument("a boolean");
    return j.get<bool>();
  }
};
template <>
struct From<base::Text> {
  static base::Text Get(const json& j) {
    // Null becomes an absent text, which stays distinct from the empty string "".
    if (j.is_null()) return std::nullopt;
    if (!j.is_string()) throw std::invalid_argument("a text or null");
    return j.get<std::string>();
  }
};
template <class E>
  requires std::is_enum_v<E>
struct From<E> {
  static E Get(const json& j) { return static_cast<E>(From<int>::Get(j)); }
};
template <>
struct From<void*> {
  static void* Get(const json& j) {
    if (j.is_null()) return nullptr;
    // The parser stores non-negative integers as unsigned, so 4096 passes while -1 and 1.5 are
    // refused. A json value built in C++ from a signed int is refused too, even when positive.
    if (!j.is_number_unsigned()) throw std::invalid_argument("null or an address");
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(j.get<std::uint64_t>()));
  }
};
template <>
struct From<std::shared_ptr<MemberInfo>> {
  static std::shared_ptr<MemberInfo> Get(const json& j) {
    if (j.is_null()) return nullptr;
    if (!j.is_object()) throw std::invalid_argument("a member record or null");
    auto m = std::make_shared<MemberInfo>();
    // A key left out keeps the default of MemberInfo; a key other than these two is refused.
    for (const auto& [key, value] : j.items()) {
      if (key == "memberId") m->memberId = From<int>::Get(value);
      else if (key == "openId") m->openId = value.is_string() ? value.get<std::string>() : throw std::invalid_argument("a text openId");
      else throw std::invalid_argument("a member record without \"" + key + "\"");
    }
    return m;
  }
};
template <class T>
struct From<std::vector<T>> {
  static std::vector<T> Get(const json& j) {
    if (!j.is_array()) throw std::invalid_argument("an array");
    std::vector<T> out;
    for (const auto& e : j) out.push_back(From<T>::Get(e));
    return out;
  }
};

using Delivery = std::function<void(VoiceNotify*, VoiceExtension*)>;

template <class Sig>
struct Parse;
template <class R, class... A>
struct Parse<R(A...)> {
  using Values = std::tuple<std::decay_t<A>...>;
  static Values From(const json& args) {
    // The count must match exactly: a callback without parameters takes [], and there are no
    // default arguments.
    if (!args.is_array() || args.size() != sizeof...(A))
      throw std::invalid_argument("takes " + std::to_string(sizeof...(A)) + " arguments");
    return Read(args, std::index_sequence_for<A...>{});
  }
  template <std::size_t... I>
  static Values Read(const json& args, std::index_sequence<I...>) {
    // The braces matter: they fix left-to-right evaluation, so with several unfit arguments the
    // first one is reported.
    return Values{Arg<I, std::decay_t<A>>(args)...};
  }
  template <std::size_t I, class T>
  static T Arg(const json& args) {
    try {
      // The qualification is needed because plain From would name the static method of Parse here.
      return voice::From<T>::Get(args[I]);
    } catch (const std::invalid_argument& e) {
      throw std::invalid_argument("argument " + std::to_string(I + 1) + " must be " + e.what());
    }
  }
};

// Delivers the parsed arguments to the slot `Slot` of the holder that `pick` chooses.
template <class Sig, auto Slot, class Holder>
Delivery Make(const json& args, const char* name, Holder* (*pick)(VoiceNotify*, VoiceExtension*)) {
  auto values = Parse<Sig>::From(args);
  // The values are copied into the closure, but `name` stays a bare pointer and must outlive the
  // queue; the makers pass string literals.
  return [values, name, pick](VoiceNotify* n, VoiceExtension* x) {
    Holder* holder = pick(n, x);
    // Checked at delivery, so a handler attached after Script still receives the call.
    if (!holder || !(holder->*Slot)) {
      engine::Debug::Log(std::string("voice: nothing listens to ") + name);
      return;
    }
    // A void call has no result to store or print, so the logging branch must be discarded at
    // compile time.
    if constexpr (std::is_void_v<decltype(std::apply(holder->*Slot, values))>) {
      std::apply(holder->*Slot, values);
    } else {
      const auto result = std::apply(holder->*Slot, values);
      engine::Debug::Log(std::string("voice: ") + name + " returned " + std::to_string(result));
    }
  };
}

VoiceNotify* PickNotify(VoiceNotify* n, VoiceExtension*) { return n; }
VoiceExtension* PickExtension(VoiceNotify*, VoiceExtension* x) { return x; }

using Maker = Delivery (*)(const json&);

// Built on the first call. The lambdas capture nothing, which lets them convert to the plain
// function pointer Maker.
const std::map<std::string, Maker>& Makers() {
  static const std::map<std::string, Maker> makers = {
      {"LogFunction",
       [](const json& a) {
         return Make<void(Text), &VoiceExtension::logFunction, VoiceExtension>(a, "LogFunction", &PickExtension);
       }},
#define KVL_VOICE_MAKER(Name, Sig) \
  {#Name, [](const json& a) { return Make<Sig, &VoiceNotify::on##Name, VoiceNotify>(a, #Name, &PickNotify); }},
      KVL_VOICE_NOTIFY_HANDLERS(KVL_VOICE_MAKER)
#undef KVL_VOICE_MAKER
  };
  return makers;
}

struct Waiting {
  std::mutex m;
  std::deque<Delivery> deliveries;
};

Waiting& W() {
  // Never deleted, so the queue remains usable while other static objects are destroyed at exit.
  static Waiting* w = new Waiting;
  return *w;
}

}  // namespace

void FakeVoice::Script(const std::string& callback, const json& args) {
  auto it = Makers().find(callback);
  if (it == Makers().end()) throw std::invalid_argument("no voice callback named \"" + callback + "\"");
  Delivery d;
  try {
    d = it->second(args);
  } catch (const std::invalid_argument& e) {
    // Adds the callback name to the argument error: LogFunction with [5] gives "LogFunction:
    // argument 1 must be a text or null".
    throw std::invalid_argument(callback + ": " + e.what());
  }
  std::lock_guard lock(W().m);
  W().deliveries.push_back(std::move(d));
}

std::size_t FakeVoice::pending() {
  std::lock_guard lock(W().m);
  return W().deliveries.size();
}

// Drops only what is still queued; a delivery that Deliver has already taken out runs on.
void FakeVoice::Reset() {
  std::lock_guard lock(W().m);
  W().deliveries.clear();
}

void FakeVoice::Deliver(VoiceNotify* notify, VoiceExtension* extension) {
  for (;;) {
    Delivery d;
    {
      std::lock_guard lock(W().m);
      if (W().deliveries.empty()) return;
      d = std::move(W().deliveries.front());
      W().deliveries.pop_front();
    }
    // Runs with the mutex released, so a handler may call Script, pending or Reset without
    // deadlock. A delivery scripted by a handler joins the queue and runs in this same loop. Being
    // already removed, a delivery that throws is not repeated.
    d(notify, extension);
  }
}

}  // namespace kvl::sdk::voice

namespace kvl::sdk::standin {

// Counts the shared queue, so every instance reports the same number, including LogFunction
// deliveries meant for the extension.
int VoiceNotify::pending() const { return static_cast<int>(voice::FakeVoice::pending()); }

}  // namespace kvl::sdk::standin
