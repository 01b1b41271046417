#pragma once
// What a registration of the module tree needs to know about its place: the
// script name and the namespace that forms its full name (error texts).
#include <lua.hpp>

#include <exception>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/engine/Object.h"
#include "platform/lua_engine/Bind.h"

namespace kvl::registry {

struct Place {
  std::string_view name;
  std::string_view ns;
  const lua::Registrar* registrar = nullptr;  // the tree's handle, when the tree is being built
};

// A handle on the state for a registration at `place`.
inline lua::Registrar RegistrarFor(lua::LuaState& state, const Place& place) {
  return place.registrar ? *place.registrar : lua::Registrar(state);
}

// One registration: a class table, an enumeration or a static library.
using RegisterFn = void (*)(lua::LuaState& state, const Place& place);

// A host class's own binding, which names itself.
template <void (*Register)(lua::LuaState&)>
void HostWrap(lua::LuaState& state, const Place&) {
  Register(state);
}

namespace detail {

// A member object handed over as itself (not a copy), kept alive by its owner.
template <class T, auto M>
std::shared_ptr<std::remove_cvref_t<decltype(std::declval<T&>().*M)>> MemberOf(std::shared_ptr<T> owner) {
  return {owner, &(owner.get()->*M)};
}

// Getters and setters: members, or free functions of the object (G(T&),
// S(T&, value)) with the convention's instance-variable rules.
template <class T, auto G>
constexpr lua::Entry GetterOf() {
  return lua::Getter<T, G>;
}
template <class T, auto S>
constexpr lua::Entry SetterOf() {
  return lua::Setter<T, S>;
}

// A static variable: read-only when no setter is given.
template <auto Get, auto Set>
void RegStaticVar(lua::Registrar& r, std::string_view name) {
  if constexpr (std::is_null_pointer_v<decltype(Set)>) {
    r.RegVar(name, lua::StaticGetter<Get>);
  } else {
    r.RegVar(name, lua::StaticGetter<Get>, lua::StaticSetter<Set>);
  }
}

}  // namespace detail

// A class table opened at its place; members are added in the convention's
// order: functions, then Meta() (New), then variables.
template <class T, class Base = lua::Root>
class ClassTable {
 public:
  ClassTable(lua::LuaState& state, const Place& place) : r_(RegistrarFor(state, place)) {
    r_.BeginClass<T, Base>(place.name, place.ns);
  }
  ClassTable(const ClassTable&) = delete;
  ClassTable& operator=(const ClassTable&) = delete;
  // Not while a failure unwinds: the layer has abandoned the open tables then.
  ~ClassTable() noexcept(false) {
    if (std::uncaught_exceptions() == unwinding_) r_.EndClass();
  }

  ClassTable& Fn(std::string_view name, lua::Entry fn) {
    r_.RegFunction(name, fn);
    return *this;
  }
  // New for a plain class (pass its constructor shape); __eq and __tostring are
  // the class table's own.
  ClassTable& Meta(lua::Entry ctor = nullptr) {
    if constexpr (!std::is_base_of_v<engine::Object, T>) {
      if (ctor) r_.RegFunction("New", ctor);
    }
    return *this;
  }
  // A read-write instance variable (data member, or getter and setter).
  // A read-write instance variable: a data member, or a getter and a setter
  // (member functions, or free functions taking the object first).
  template <auto M>
  ClassTable& Var(std::string_view name) {
    r_.RegVar(name, lua::Getter<T, M>, lua::Setter<T, M>);
    return *this;
  }
  template <auto Get, auto Set>
  ClassTable& Var(std::string_view name) {
    r_.RegVar(name, detail::GetterOf<T, Get>(), detail::SetterOf<T, Set>());
    return *this;
  }
  template <auto M>
  ClassTable& ReadOnly(std::string_view name) {
    r_.RegVar(name, detail::GetterOf<T, M>());
    return *this;
  }
  // A read-only variable whose value is the member object itself (events).
  template <auto M>
  ClassTable& Member(std::string_view name) {
    r_.RegVar(name, lua::Getter<T, &detail::MemberOf<T, M>>);
    return *this;
  }
  template <auto Get, auto Set = nullptr>
  ClassTable& Static(std::string_view name) {
    detail::RegStaticVar<Get, Set>(r_, name);
    return *this;
  }

 private:
  lua::Registrar r_;
  int unwinding_ = std::uncaught_exceptions();
};

// Scripts that add a Bound component get an Impl, the engine's full element (a bound
// class whose behaviour lives in a class derived from it); Impl objects are handed
// over as Bound.
template <class Bound, class Impl>
void AddsAs() {
  static_assert(std::is_base_of_v<Bound, Impl> && std::is_default_constructible_v<Impl>);
  lua::LinkBase<Impl, Bound>();
  lua::Class<Bound>().make = &lua::detail::Make<Impl>;
}

// A class table with its metamethods only: the type offers scripts nothing more.
template <class T, class Base = lua::Root>
void ClassOnly(lua::LuaState& state, const Place& place) {
  ClassTable<T, Base>(state, place).Meta();
}

// The same with New() for a default-constructible plain class.
template <class T, class Base = lua::Root>
void ClassWithNew(lua::LuaState& state, const Place& place) {
  ClassTable<T, Base>(state, place).Meta(lua::Constructors<T, lua::New<>>);
}

// A table of static functions and variables.
class StaticLib {
 public:
  StaticLib(lua::LuaState& state, const Place& place) : r_(RegistrarFor(state, place)) {
    r_.BeginStaticLib(place.name, place.ns);
  }
  StaticLib(const StaticLib&) = delete;
  StaticLib& operator=(const StaticLib&) = delete;
  ~StaticLib() noexcept(false) {
    if (std::uncaught_exceptions() == unwinding_) r_.EndStaticLib();
  }

  StaticLib& Fn(std::string_view name, lua::Entry fn) {
    r_.RegFunction(name, fn);
    return *this;
  }
  template <auto Get, auto Set = nullptr>
  StaticLib& Var(std::string_view name) {
    detail::RegStaticVar<Get, Set>(r_, name);
    return *this;
  }

 private:
  lua::Registrar r_;
  int unwinding_ = std::uncaught_exceptions();
};

// Enumerations: a table of named values per type.
template <class E>
struct EnumValue {
  const char* name;
  E value;
};

template <class E, auto& Values>
void EnumOf(lua::LuaState& state, const Place& place) {
  lua::Registrar r = RegistrarFor(state, place);
  r.BeginEnum<E>(place.name, place.ns);
  for (const EnumValue<E>& v : Values) r.RegEnumValue(v.name, v.value);
  r.EndEnum();
}

// The binding layer's script form of an engine value type (Vector3 ...), made
// by the layer and placed here.
template <class T>
void ValueType(lua::LuaState& state, const Place& place) {
  lua::Class<T>().SetNames(place.name, place.ns);
  lua::Registrar r = RegistrarFor(state, place);
  if (lua::detail::PushClassTable(r.L(), lua::detail::ValueInfo<T>())) lua_pop(r.L(), 1);
  r.BeginValueClass<T>(place.name, place.ns);
  r.EndClass();
}

}  // namespace kvl::registry
