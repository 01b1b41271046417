#pragma once
// A typed multicast callback.
//
// A callback is an immutable invocation list; each entry is a target object and
// the operation bound on it (a free function has no target).  Two entries are
// equal when they share target and operation; two callbacks are equal when their
// lists are.  Combining concatenates lists; plain removal takes out the last
// occurrence of the removed callback's list (an empty result is the null
// callback).  Invoking runs the entries in list order and returns the last
// result; an exception ends the run there.
//
// Callback<Sig, Kind> is a std::function<Sig> that calls its list, so it can be
// handed to anything that takes a plain function.  Kind tells apart callback
// types of one signature and names them: CallbackKind<name, type arguments...>.
// The lists and their operations do not depend on Kind: the callback types of
// one signature share their code.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace kvl::base {

// A text that may be absent (a null string).
using Text = std::optional<std::string>;

// Targets that callback users need to recognise derive from this.
class CallbackTarget {
 public:
  virtual ~CallbackTarget() = default;
};

template <const char* Name, class... TypeArgs>
struct CallbackKind {
  static constexpr const char* kName = Name;
  using Args = std::tuple<TypeArgs...>;
};

namespace detail {

// An entry of an invocation list; `invoke` is the typed operation of its
// callback's signature, stored untyped so that the list code is shared by all.
struct CallbackEntry {
  std::shared_ptr<void> target;
  CallbackTarget* object;  // the target as a CallbackTarget, when it is one
  void (*invoke)();        // identifies the bound operation
  bool operator==(const CallbackEntry& o) const { return target.get() == o.target.get() && invoke == o.invoke; }
};
using CallbackList = std::vector<CallbackEntry>;
using CallbackListPtr = std::shared_ptr<const CallbackList>;

CallbackListPtr OneEntry(CallbackEntry e);
// a, then b (both present).
CallbackListPtr Combined(const CallbackList& a, const CallbackList& b);
// `from` without the last occurrence of `what`: `from` itself when there is none,
// null when nothing is left.
CallbackListPtr Removed(const CallbackListPtr& from, const CallbackList& what);

// What depends on the signature only, shared by the callback types of one signature.
template <class Sig>
struct CallbackOps;
template <class R, class... A>
struct CallbackOps<R(A...)> {
  using Invoke = R (*)(void* target, A... args);

  template <auto Method, class T>
  static R CallMember(void* target, A... a) {
    return (static_cast<T*>(target)->*Method)(std::forward<A>(a)...);
  }
  template <auto Fn>
  static R CallFree(void*, A... a) {
    return Fn(std::forward<A>(a)...);
  }
  static CallbackEntry Entry(std::shared_ptr<void> target, CallbackTarget* object, Invoke invoke) {
    return {std::move(target), object, reinterpret_cast<void (*)()>(invoke)};
  }
  static R Run(const CallbackList& list, A... a) {
    for (size_t i = 0; i + 1 < list.size(); ++i)
      reinterpret_cast<Invoke>(list[i].invoke)(list[i].target.get(), a...);
    return reinterpret_cast<Invoke>(list.back().invoke)(list.back().target.get(), a...);
  }
  // The plain function of a callback: it calls the list.
  struct Runner {
    CallbackListPtr list;
    R operator()(A... a) const { return Run(*list, a...); }
  };
};

}  // namespace detail

template <class Sig, class Kind>
class Callback;

template <class R, class... A, class Kind>
class Callback<R(A...), Kind> : public std::function<R(A...)> {
  using Ops = detail::CallbackOps<R(A...)>;

 public:
  using Signature = R(A...);
  using Result = R;
  using KindTag = Kind;
  using Function = std::function<R(A...)>;

  Callback() = default;
  Callback(std::nullptr_t) {}

  // `Method` of `target`; the entry keeps the target alive.
  template <auto Method, class T>
  static Callback Bind(std::shared_ptr<T> target) {
    CallbackTarget* object = nullptr;
    if constexpr (std::is_base_of_v<CallbackTarget, T>) object = target.get();
    return Callback(Ops::Entry(std::move(target), object, &Ops::template CallMember<Method, T>));
  }
  // A free function.
  template <auto Fn>
  static Callback Of() {
    return Callback(Ops::Entry(nullptr, nullptr, &Ops::template CallFree<Fn>));
  }
  // Any callable; each call of FromCallable makes a new target.
  template <class F>
  static Callback FromCallable(F f) {
    return Callback(Ops::Entry(std::make_shared<F>(std::move(f)), nullptr, &Ops::template CallMember<&F::operator(), F>));
  }

  size_t size() const { return list_ ? list_->size() : 0; }
  CallbackTarget* TargetAt(size_t i) const { return (*list_)[i].object; }
  // Entry i alone, as a callback.
  Callback EntryAt(size_t i) const { return Callback((*list_)[i]); }
  // The target of the last entry (the callback's target), or null.
  CallbackTarget* Target() const { return size() ? list_->back().object : nullptr; }

  static Callback Combine(const Callback& a, const Callback& b) {
    if (!a.list_) return b;
    if (!b.list_) return a;
    return Callback(detail::Combined(*a.list_, *b.list_));
  }
  static Callback Remove(const Callback& from, const Callback& what) {
    if (!from.list_ || !what.list_) return from;
    detail::CallbackListPtr rest = detail::Removed(from.list_, *what.list_);
    if (rest == from.list_) return from;
    if (!rest) return {};
    return Callback(std::move(rest));
  }
  friend Callback operator+(const Callback& a, const Callback& b) { return Combine(a, b); }
  friend Callback operator-(const Callback& a, const Callback& b) { return Remove(a, b); }

  friend bool operator==(const Callback& a, const Callback& b) {
    if (a.list_ == b.list_) return true;
    return a.list_ && b.list_ && *a.list_ == *b.list_;
  }

  friend bool operator==(const Callback& a, std::nullptr_t) { return !a.list_; }

  // Same list object (copies of one callback).
  bool IsSameObject(const Callback& o) const { return list_ == o.list_; }

 private:
  explicit Callback(detail::CallbackEntry e) : Callback(detail::OneEntry(std::move(e))) {}
  explicit Callback(detail::CallbackListPtr list) : Function(typename Ops::Runner{list}), list_(std::move(list)) {}

  detail::CallbackListPtr list_;
};

// The base library's generic callback types.
namespace names {
inline constexpr char kAction[] = "Action";
inline constexpr char kFunc[] = "Func";
inline constexpr char kPredicate[] = "Predicate";
inline constexpr char kComparison[] = "Comparison";
}  // namespace names

namespace detail {
template <class Done, class... Rest>
struct FuncOf;
template <class... D, class R>
struct FuncOf<std::tuple<D...>, R> {
  using type = Callback<R(D...), CallbackKind<names::kFunc, D..., R>>;
};
template <class... D, class H, class N, class... T>
struct FuncOf<std::tuple<D...>, H, N, T...> : FuncOf<std::tuple<D..., H>, N, T...> {};
}  // namespace detail

template <class... T>
using Action = Callback<void(T...), CallbackKind<names::kAction, T...>>;
// Parameters first, the result last.
template <class... T>
using Func = typename detail::FuncOf<std::tuple<>, T...>::type;
template <class T>
using Predicate = Callback<bool(T), CallbackKind<names::kPredicate, T>>;
template <class T>
using Comparison = Callback<int(T, T), CallbackKind<names::kComparison, T>>;

}  // namespace kvl::base

// Every Callback is a callback parameter kind of the binding layer.
namespace kvl::lua {
template <class D>
struct IsCallback;
template <class Sig, class Kind>
struct IsCallback<base::Callback<Sig, Kind>> : std::true_type {};
}  // namespace kvl::lua
