#pragma once
// Process-wide descriptors of the native types that scripts can see.
//
// One ClassInfo per C++ type (Class<T>()), shared by every state.  It carries the
// typed operations the untyped script-object code needs: the cast to the script
// base, dynamic downcasts to registered children, the complete-object address used
// for identity, the live-object view and the native text form.  Names and the
// base link are fixed by the first registration of the class; every later
// registration (another state) gives the same values.
#include <lua.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/base/LiveObject.h"

namespace kvl::lua {

// Script base of a class with no bound ancestor (the root object type).
struct Root {};

// The sizes of one table (array and hash part); 0 until recorded.
class TableSize {
 public:
  struct Parts {
    int array = 0, hash = 0;
  };
  Parts get() const {
    const uint32_t v = packed_.load(std::memory_order_relaxed);
    return {static_cast<int>(v >> 16), static_cast<int>(v & 0xffff)};
  }
  void set(Parts p) {
    const auto clamp = [](int n) { return static_cast<uint32_t>(n < 0 ? 0 : n > 0xffff ? 0xffff : n); };
    packed_.store(clamp(p.array) << 16 | clamp(p.hash), std::memory_order_relaxed);
  }

 private:
  std::atomic<uint32_t> packed_{0};
};

// What a finished registration left in the tables of one class, static library
// or module: the registrar makes the next state's tables that large at once.
struct TableSizes {
  TableSize table, getters, setters, enumValues, enumNames;
  std::atomic<bool> counted{false};    // by the first registration that made the table
  std::atomic<bool> reopened{false};   // entries added by opening the class table as a module
};

class ClassInfo {
 public:
  using Cast = void* (*)(void*);
  // A pointer typed as this class, re-typed as the most derived process-known class.
  struct Resolved {
    void* ptr;
    const ClassInfo* info;
  };

  explicit ClassInfo(const std::type_info& type) : type_(&type) {}
  ClassInfo(const ClassInfo&) = delete;
  ClassInfo& operator=(const ClassInfo&) = delete;

  const std::type_info& type() const { return *type_; }

  // "" until the class is registered (or named by its kScriptName).
  std::string_view fullName() const { return named_.load(std::memory_order_acquire) ? fullName_ : std::string_view(); }
  std::string_view name() const { return named_.load(std::memory_order_acquire) ? name_ : std::string_view(); }
  // The full name, or the C++ name for a class never named.
  std::string PrintableName() const;
  void SetNames(std::string_view name, std::string_view ns);

  const ClassInfo* base() const { return base_.load(std::memory_order_acquire); }
  void* ToBase(void* p) const { return toBase_(p); }
  void SetBase(const ClassInfo* base, Cast toBase);
  // Registered children and their dynamic downcasts (polymorphic parents only).
  struct Child {
    const ClassInfo* info;
    Cast fromParent;
  };
  void AddChild(const ClassInfo* child, Cast fromParent);
  std::vector<Child> children() const;

  // Typed operations, set when the descriptor is made.
  bool polymorphic = false;
  Resolved (*resolve)(void* p) = nullptr;         // most derived known class of *p
  const void* (*identity)(void* p) = nullptr;     // complete-object address
  base::LiveObject* (*asLive)(void* p) = nullptr; // null for classes of no live objects
  std::string (*text)(void* p) = nullptr;         // native text form
  void (*autoRegister)(lua_State* L) = nullptr;   // makes the class table on first use
  // The object as this class when it is one (or derived); null otherwise or for
  // classes of no live objects.
  void* (*fromLive)(base::LiveObject* o) = nullptr;
  // A new object of this class (a live object); null when the class cannot be made
  // so, and then `makeRefusal` says why (for live-object classes).
  std::shared_ptr<base::LiveObject> (*make)() = nullptr;
  const char* makeRefusal = nullptr;
  // Throws a null pointer of this class: a handler for B* catches it exactly when B
  // is the class or a public base of it (the run-time base test of the layers above).
  void (*throwNull)() = nullptr;
  // Answers a layer above works out about the class once and keeps here (its bits).
  mutable std::atomic<unsigned> facts{0};
  // The sizes of the class's tables in a state (the registrar's hints).
  mutable TableSizes sizes;

 private:
  const std::type_info* type_;
  std::atomic<bool> named_{false};
  std::string name_, fullName_;
  std::atomic<const ClassInfo*> base_{nullptr};
  Cast toBase_ = nullptr;
  mutable std::mutex mutex_;  // guards naming, the base link and children_
  std::vector<Child> children_;
};

template <class T>
ClassInfo& Class();

namespace detail {

// The descriptor of exactly this dynamic type, or null when none was made.
const ClassInfo* FindClass(const std::type_info& type);
void AddClass(ClassInfo& info);
// Walks down the registered children of `from` with dynamic casts.
ClassInfo::Resolved Descend(void* p, const ClassInfo* from);

template <class T>
ClassInfo::Resolved Resolve(void* p) {
  if constexpr (std::is_polymorphic_v<T>) {
    T* t = static_cast<T*>(p);
    const std::type_info& dyn = typeid(*t);
    if (dyn == typeid(T)) return {p, &Class<T>()};
    // The complete object is exactly of the found class, so its address is a
    // valid pointer to that class.
    if (const ClassInfo* exact = FindClass(dyn)) return {const_cast<void*>(dynamic_cast<const void*>(t)), exact};
    return Descend(p, &Class<T>());
  } else {
    return {p, &Class<T>()};
  }
}

template <class T>
const void* Identity(void* p) {
  if constexpr (std::is_polymorphic_v<T>) {
    return dynamic_cast<const void*>(static_cast<T*>(p));
  } else {
    return p;
  }
}

template <class T>
std::string TextOf(void* p) {
  const T& t = *static_cast<T*>(p);
  if constexpr (requires { { t.ToString() } -> std::convertible_to<std::string>; }) {
    return t.ToString();
  } else {
    return Class<T>().PrintableName();
  }
}

template <class T>
base::LiveObject* AsLive(void* p) {
  return static_cast<T*>(p);
}

template <class T>
void* FromLive(base::LiveObject* o) {
  return dynamic_cast<T*>(o);
}

template <class T>
std::shared_ptr<base::LiveObject> Make() {
  return std::make_shared<T>();
}

template <class T>
void ThrowNull() {
  throw static_cast<T*>(nullptr);
}

// Base classes that exist only to be derived from (the engine's) mark themselves with
// `using AbstractComponent = Self;`: a derived class inherits the alias, but it names
// the base, not the derived class.
template <class T>
constexpr bool IsAbstractComponent() {
  if constexpr (requires { typename T::AbstractComponent; }) {
    return std::is_same_v<typename T::AbstractComponent, T>;
  } else {
    return false;
  }
}

template <class T>
void SetMakeOperation(ClassInfo& info) {
  if constexpr (!std::is_base_of_v<base::LiveObject, T>) {
    return;
  } else if constexpr (std::is_abstract_v<T> || IsAbstractComponent<T>()) {
    info.makeRefusal = "it is an abstract base class";
  } else if constexpr (!std::is_default_constructible_v<T>) {
    info.makeRefusal = "it has no constructor without arguments";
  } else {
    info.make = &Make<T>;
  }
}

template <class T>
void MakeClassInfo(ClassInfo& info) {
  info.polymorphic = std::is_polymorphic_v<T>;
  info.resolve = &Resolve<T>;
  info.identity = &Identity<T>;
  info.text = &TextOf<T>;
  info.throwNull = &ThrowNull<T>;
  if constexpr (std::is_base_of_v<base::LiveObject, T>) {
    info.asLive = &AsLive<T>;
    info.fromLive = &FromLive<T>;
  }
  SetMakeOperation<T>(info);
  if constexpr (requires { T::kScriptName; }) info.SetNames(T::kScriptName, "");
  AddClass(info);
}

template <class T, class Base>
void* UpCast(void* p) {
  return static_cast<Base*>(static_cast<T*>(p));
}

template <class T, class Base>
void* DownCast(void* p) {
  return dynamic_cast<T*>(static_cast<Base*>(p));
}

}  // namespace detail

template <class T>
ClassInfo& Class() {
  static_assert(std::is_same_v<T, std::remove_cvref_t<T>>, "Class<T> takes a plain type");
  static ClassInfo* info = [] {
    auto* made = new ClassInfo(typeid(T));  // lives for the process
    detail::MakeClassInfo<T>(*made);
    return made;
  }();
  return *info;
}

// Declares Base as the script base of T (idempotent): the typed upcast, and the
// dynamic downcast when Base is polymorphic.
template <class T, class Base>
void LinkBase() {
  if constexpr (!std::is_same_v<Base, Root>) {
    static_assert(std::is_base_of_v<Base, T>, "the script base must be a C++ base of the class");
    static std::atomic<bool> linked{false};  // every registration after the first finds the links made
    if (linked.load(std::memory_order_acquire)) return;
    Class<T>().SetBase(&Class<Base>(), &detail::UpCast<T, Base>);
    if constexpr (std::is_polymorphic_v<Base>) Class<Base>().AddChild(&Class<T>(), &detail::DownCast<T, Base>);
    linked.store(true, std::memory_order_release);
  }
}

}  // namespace kvl::lua
