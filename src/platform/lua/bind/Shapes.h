#pragma once
// Member shapes: one generated lua_CFunction per bound member.
//
//   Function<Cls, F>              single form: exact count (the object counts for
//                                 an instance function), else "no overload for
//                                 method takes 'n' arguments"
//   SelfFunction<Cls, F>          single form of a free function whose first
//                                 parameter is the object (Cls&, Cls*, shared_ptr)
//   Overloads<Cls, Forms...>      counted forms: the forms accepting the count; with
//                                 several, the first whose type tests pass; else
//                                 "invalid arguments to method: <class>.<name>"
//   Constructors<Cls, Forms...>   New: as counted forms; "invalid arguments to ctor
//                                 method: <class>.New"
//   Uncounted<Cls, Form>          one form without the count check: every
//                                 parameter is read at its position (a missing
//                                 one as none), extra arguments are ignored
//                                 (metamethods such as __len get two operands)
//   Getter / Setter<Cls, M>       instance variables: a data member (an atomic
//                                 one is loaded and stored whole), accessor member
//                                 functions, or free functions taking the object
//                                 first (G(self), S(self, value); the object as
//                                 Cls&, Cls* or shared_ptr<Cls>)
//   StaticGetter / StaticSetter<P> static variables (pointer to a static, an
//                                 atomic, or an accessor function)
//
// Each shape is an Entry (a guarded C function) for the registrar.
//
// Forms: Fn<F, defaults...> (a function or member function; trailing parameters
// with the declared defaults may be left out), SelfFn<F, defaults...>, New<A...>
// (make_shared<Cls>(A...)).  Defaults are template arguments: integers (also for
// floating parameters), bool, enumerators, nullptr (an empty value of the
// parameter's type) and Text{"..."} for text.
//
// Every shape runs under Guarded: native failures, including those of the
// conversions and of the called code, become Lua errors after the C++ frame is
// gone; argument errors are raised through luaL_argerror at their position.
#include <lua.hpp>

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/lua/LuaGuard.h"
#include "platform/lua/bind/Callback.h"
#include "platform/lua/bind/Enum.h"
#include "platform/lua/bind/NativeArray.h"
#include "platform/lua/bind/Readers.h"
#include "platform/lua/bind/TypeObject.h"

namespace kvl::lua {

// A compile-time text, for defaults of text parameters.
template <size_t N>
struct Text {
  char data[N]{};
  constexpr Text(const char (&s)[N]) {
    for (size_t i = 0; i < N; ++i) data[i] = s[i];
  }
  constexpr std::string_view view() const { return {data, N - 1}; }
};

namespace detail {

template <class T>
struct IsText : std::false_type {};
template <size_t N>
struct IsText<Text<N>> : std::true_type {};

template <class T>
struct IsAtomic : std::false_type {};
template <class T>
struct IsAtomic<std::atomic<T>> : std::true_type {};

// ---------------------------------------------------------------- function traits

template <class F>
struct FnTraits;
template <class R, class... A>
struct FnTraits<R (*)(A...)> {
  using Result = R;
  using Args = std::tuple<A...>;
  using Self = void;
};
template <class R, class... A>
struct FnTraits<R (*)(A...) noexcept> : FnTraits<R (*)(A...)> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...)> : FnTraits<R (*)(A...)> {
  using Self = C;
};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) const> : FnTraits<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) noexcept> : FnTraits<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) const noexcept> : FnTraits<R (C::*)(A...)> {};

template <class Tuple>
struct Tail {
  using Head = void;
  using Type = std::tuple<>;
};
template <class H, class... T>
struct Tail<std::tuple<H, T...>> {
  using Head = H;
  using Type = std::tuple<T...>;
};

// ---------------------------------------------------------------- parameters

template <class T>
concept ObjectKind = requires { Arg<T>::kObject; };

// How a parameter of type P is read, tested and passed.
template <class P>
struct Param {
  using Stored = std::remove_cvref_t<P>;
  static Stored Read(lua_State* L, int idx) { return Arg<Stored>::Read(L, idx); }
  static bool Test(lua_State* L, int idx) { return Arg<Stored>::Test(L, idx); }
  static decltype(auto) Pass(Stored& s) {
    if constexpr (std::is_lvalue_reference_v<P>) {
      return (s);
    } else {
      return std::move(s);
    }
  }
};

// A bound object by pointer: nil passes null.
template <class K>
  requires std::is_class_v<K>
struct Param<K*> {
  using Stored = K*;
  static Stored Read(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return nullptr;
    if (K* p = ToObject<K>(L, idx)) return p;
    ThrowExpectedObject(L, idx, PrintableName<K>());
  }
  static bool Test(lua_State* L, int idx) { return lua_isnil(L, idx) || ToObject<K>(L, idx) != nullptr; }
  static K* Pass(Stored s) { return s; }
};
template <class K>
  requires std::is_class_v<K>
struct Param<K* const> : Param<K*> {};

// A bound object by reference: it must be there.
template <class K>
  requires ObjectKind<std::remove_cv_t<K>>
struct Param<K&> {
  using Stored = K*;
  static Stored Read(lua_State* L, int idx) {
    if (K* p = ToObject<std::remove_cv_t<K>>(L, idx)) return p;
    ThrowExpectedObject(L, idx, PrintableName<K>());
  }
  static bool Test(lua_State* L, int idx) { return ToObject<std::remove_cv_t<K>>(L, idx) != nullptr; }
  static K& Pass(Stored s) { return *s; }
};

template <class S, class V>
S MakeDefault(const V& v) {
  if constexpr (std::is_same_v<V, std::nullptr_t>) {
    return S{};
  } else if constexpr (IsText<V>::value) {
    return S(v.view());
  } else {
    return static_cast<S>(v);
  }
}

// ---------------------------------------------------------------- results

template <class K>
void PushObjectPtr(lua_State* L, K* p) {
  if constexpr (requires { p->shared_from_this(); }) {
    if (p) {
      PushObject(L, std::shared_ptr<K>(p->shared_from_this(), p));
    } else {
      lua_pushnil(L);
    }
  } else {
    static_assert(sizeof(K) == 0, "a raw object result needs shared ownership (shared_from_this)");
  }
}

// Pushes a result declared as R.
template <class R, class V>
void PushResult(lua_State* L, V&& v) {
  using D = std::remove_cvref_t<R>;
  if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
    if (v) {
      lua_pushstring(L, v);
    } else {
      lua_pushnil(L);
    }
  } else if constexpr (std::is_pointer_v<D> && std::is_class_v<std::remove_pointer_t<D>> && ObjectKind<D>) {
    PushObjectPtr(L, v);
  } else if constexpr (std::is_lvalue_reference_v<R> && ObjectKind<D>) {
    PushObjectPtr(L, &v);
  } else {
    Arg<D>::Push(L, v);
  }
}

template <class R, class Call>
int Finish(lua_State* L, Call&& call) {
  if constexpr (std::is_void_v<R>) {
    call();
    return 0;
  } else {
    PushResult<R>(L, call());
    return 1;
  }
}

// ---------------------------------------------------------------- objects of calls

// "<class>.<member>" from the function's upvalue (RegFunction sets it).
std::string MemberLabel(lua_State* L, const ClassInfo& cls, const char* member);
[[noreturn]] void ThrowNullReference(lua_State* L, const ClassInfo& cls);
[[noreturn]] void ThrowNoForm(lua_State* L, const ClassInfo& cls, bool ctor);
[[noreturn]] void ThrowIndexNil(lua_State* L, int nameIdx);
[[noreturn]] void ThrowCast(lua_State* L, const ObjectBox& box, const ClassInfo& to);

template <class Cls>
bool IsDead(Cls* p) {
  if constexpr (std::is_base_of_v<base::LiveObject, Cls>) {
    return !base::LiveObject::IsAlive(p);
  } else {
    return false;
  }
}

}  // namespace detail

// The object of an instance function (argument 1): nil raises a null reference
// naming the member, a destroyed engine object too.
template <class Cls>
Cls* ReadSelf(lua_State* L) {
  ObjectBox* box = ToObjectBox(L, 1);
  if (!box) {
    if (lua_isnoneornil(L, 1)) detail::ThrowNullReference(L, Class<Cls>());
    detail::ThrowExpectedObject(L, 1, PrintableName<Cls>());
  }
  Cls* self = detail::CastTo<Cls>(*box);
  if (!self) detail::ThrowExpectedObject(L, 1, PrintableName<Cls>());
  if (detail::IsDead(self)) detail::ThrowNullReference(L, Class<Cls>());
  return self;
}

// The object of a variable: a getter's stack is (object, name), a setter's
// (object, name, value).  No object, or a destroyed one, raises "attempt to
// index <name> on a nil value".
template <class Cls>
Cls* ReadVarSelf(lua_State* L) {
  constexpr int kName = 2;
  ObjectBox* box = ToObjectBox(L, 1);
  if (!box) detail::ThrowIndexNil(L, kName);
  Cls* self = detail::CastTo<Cls>(*box);
  if (!self) {
    if (base::LiveObject* o = detail::LiveObjectOf(*box); o && !base::LiveObject::IsAlive(o)) detail::ThrowIndexNil(L, kName);
    detail::ThrowCast(L, *box, Class<Cls>());
  }
  if (detail::IsDead(self)) detail::ThrowIndexNil(L, kName);
  return self;
}

namespace detail {

// The object as the first parameter of a SelfFn wants it.
template <class P0, class Cls>
decltype(auto) PassSelf(lua_State* L, Cls* self) {
  using D = std::remove_cvref_t<P0>;
  if constexpr (std::is_pointer_v<D>) {
    return static_cast<D>(self);
  } else if constexpr (requires { typename D::element_type; }) {
    return D(ToObjectBox(L, 1)->keep, self);
  } else {
    return static_cast<P0>(*self);
  }
}

// ---------------------------------------------------------------- forms

template <bool kSelfFn, auto F, auto... D>
struct FnForm {
  using Traits = FnTraits<decltype(F)>;
  using R = typename Traits::Result;
  static constexpr bool kMember = !std::is_void_v<typename Traits::Self>;
  using Args = std::conditional_t<kSelfFn, typename Tail<typename Traits::Args>::Type, typename Traits::Args>;
  static constexpr int kSelf = (kMember || kSelfFn) ? 1 : 0;
  static constexpr int kParams = static_cast<int>(std::tuple_size_v<Args>);
  static constexpr int kRequired = kParams - static_cast<int>(sizeof...(D));
  static_assert(kRequired >= 0, "more defaults than parameters");
  static constexpr int kMin = kSelf + kRequired;
  static constexpr int kMax = kSelf + kParams;

  template <size_t I>
  using P = std::tuple_element_t<I, Args>;
  template <size_t I>
  using S = typename Param<P<I>>::Stored;

  static bool Accepts(int n) { return n >= kMin && n <= kMax; }
  static bool Test(lua_State* L, int n) { return TestAll(L, n - kSelf, std::make_index_sequence<kParams>{}); }
  template <class Cls>
  static int Call(lua_State* L, int n) {
    return CallWith<Cls>(L, n - kSelf, std::make_index_sequence<kParams>{});
  }

 private:
  template <size_t... I>
  static bool TestAll([[maybe_unused]] lua_State* L, [[maybe_unused]] int given, std::index_sequence<I...>) {
    return ((static_cast<int>(I) >= given || Param<P<I>>::Test(L, kSelf + 1 + static_cast<int>(I))) && ...);
  }
  template <size_t I>
  static S<I> ReadOne(lua_State* L, [[maybe_unused]] int given) {
    if constexpr (static_cast<int>(I) >= kRequired) {
      if (static_cast<int>(I) >= given) return MakeDefault<S<I>>(std::get<I - kRequired>(std::tuple{D...}));
    }
    return Param<P<I>>::Read(L, kSelf + 1 + static_cast<int>(I));
  }
  template <class Cls, size_t... I>
  static int CallWith(lua_State* L, [[maybe_unused]] int given, std::index_sequence<I...>) {
    if constexpr (kSelf == 1) {
      Cls* self = ReadSelf<Cls>(L);
      std::tuple<S<I>...> args{ReadOne<I>(L, given)...};
      return Finish<R>(L, [&]() -> decltype(auto) {
        if constexpr (kSelfFn) {
          using P0 = typename Tail<typename Traits::Args>::Head;
          return F(PassSelf<P0>(L, self), Param<P<I>>::Pass(std::get<I>(args))...);
        } else {
          return (self->*F)(Param<P<I>>::Pass(std::get<I>(args))...);
        }
      });
    } else {
      std::tuple<S<I>...> args{ReadOne<I>(L, given)...};
      return Finish<R>(L, [&]() -> decltype(auto) { return F(Param<P<I>>::Pass(std::get<I>(args))...); });
    }
  }
};

template <class... A>
struct NewForm {
  static constexpr int kMin = static_cast<int>(sizeof...(A));
  static constexpr int kMax = kMin;
  static bool Accepts(int n) { return n == kMin; }
  static bool Test(lua_State* L, int) { return TestAll(L, std::index_sequence_for<A...>{}); }
  template <class Cls>
  static int Call(lua_State* L, int) {
    return CallWith<Cls>(L, std::index_sequence_for<A...>{});
  }

 private:
  template <size_t I>
  using P = std::tuple_element_t<I, std::tuple<A...>>;
  template <size_t... I>
  static bool TestAll([[maybe_unused]] lua_State* L, std::index_sequence<I...>) {
    return (Param<P<I>>::Test(L, 1 + static_cast<int>(I)) && ...);
  }
  template <class Cls, size_t... I>
  static int CallWith(lua_State* L, std::index_sequence<I...>) {
    std::tuple<typename Param<P<I>>::Stored...> args{Param<P<I>>::Read(L, 1 + static_cast<int>(I))...};
    PushObject(L, std::make_shared<Cls>(Param<P<I>>::Pass(std::get<I>(args))...));
    return 1;
  }
};

// ---------------------------------------------------------------- shapes

template <class Cls, class Form>
struct Single {
  static_assert(Form::kMin == Form::kMax, "a form with defaults is bound with Overloads");
  static int Impl(lua_State* L) {
    const int n = lua_gettop(L);
    if (n != Form::kMax) throw CountError(n);
    return Form::template Call<Cls>(L, n);
  }
};

template <class Cls, class Form>
struct Lenient {
  static int Impl(lua_State* L) { return Form::template Call<Cls>(L, Form::kMax); }
};

template <class Cls, bool kCtor, class... Forms>
struct Counted {
  static int Impl(lua_State* L) {
    const int n = lua_gettop(L);
    const int matching = (0 + ... + (Forms::Accepts(n) ? 1 : 0));
    int results = -1;
    if (matching == 1) {
      (void)((Forms::Accepts(n) && ((results = Forms::template Call<Cls>(L, n)), true)) || ...);
    } else if (matching > 1) {
      (void)((Forms::Accepts(n) && Forms::Test(L, n) && ((results = Forms::template Call<Cls>(L, n)), true)) || ...);
    }
    if (results < 0) ThrowNoForm(L, Class<Cls>(), kCtor);
    return results;
  }
};

template <class Cls, auto M>
struct InstanceVar {
  using MT = decltype(M);
  static constexpr bool kField = std::is_member_object_pointer_v<MT>;
  static constexpr bool kMemberFn = std::is_member_function_pointer_v<MT>;

  static int GetImpl(lua_State* L) {
    Cls* self = ReadVarSelf<Cls>(L);
    if constexpr (kField) {
      using V = std::remove_cvref_t<decltype(self->*M)>;
      if constexpr (IsAtomic<V>::value) {
        PushResult<typename V::value_type>(L, (self->*M).load());
      } else {
        PushResult<V>(L, self->*M);
      }
    } else if constexpr (kMemberFn) {
      PushResult<typename FnTraits<MT>::Result>(L, (self->*M)());
    } else {
      using P0 = std::tuple_element_t<0, typename FnTraits<MT>::Args>;
      PushResult<typename FnTraits<MT>::Result>(L, M(PassSelf<P0>(L, self)));
    }
    return 1;
  }
  static int SetImpl(lua_State* L) {
    Cls* self = ReadVarSelf<Cls>(L);
    if constexpr (kField) {
      using V = std::remove_cvref_t<decltype(self->*M)>;
      if constexpr (IsAtomic<V>::value) {
        (self->*M).store(Param<typename V::value_type>::Read(L, 3));
      } else {
        self->*M = Param<V>::Read(L, 3);
      }
    } else if constexpr (kMemberFn) {
      using V = std::tuple_element_t<0, typename FnTraits<MT>::Args>;
      typename Param<V>::Stored value = Param<V>::Read(L, 3);
      (self->*M)(Param<V>::Pass(value));
    } else {
      using P0 = std::tuple_element_t<0, typename FnTraits<MT>::Args>;
      using V = std::tuple_element_t<1, typename FnTraits<MT>::Args>;
      typename Param<V>::Stored value = Param<V>::Read(L, 3);
      M(PassSelf<P0>(L, self), Param<V>::Pass(value));
    }
    return 0;
  }
};

template <auto P>
struct StaticVar {
  using PT = decltype(P);
  static constexpr bool kFunction = std::is_function_v<std::remove_pointer_t<PT>>;
  static int GetImpl(lua_State* L) {
    if constexpr (kFunction) {
      PushResult<typename FnTraits<PT>::Result>(L, P());
    } else if constexpr (IsAtomic<std::remove_cv_t<std::remove_pointer_t<PT>>>::value) {
      using V = typename std::remove_pointer_t<PT>::value_type;
      Arg<V>::Push(L, P->load());
    } else {
      PushResult<std::remove_cv_t<std::remove_pointer_t<PT>>>(L, *P);
    }
    return 1;
  }
  static int SetImpl(lua_State* L) {
    if constexpr (kFunction) {
      using V = std::tuple_element_t<0, typename FnTraits<PT>::Args>;
      typename Param<V>::Stored value = Param<V>::Read(L, 3);
      P(Param<V>::Pass(value));
    } else if constexpr (IsAtomic<std::remove_cv_t<std::remove_pointer_t<PT>>>::value) {
      using V = typename std::remove_pointer_t<PT>::value_type;
      P->store(Arg<V>::Read(L, 3));
    } else {
      using V = std::remove_cv_t<std::remove_pointer_t<PT>>;
      *P = Param<V>::Read(L, 3);
    }
    return 0;
  }
};

// A variable of a value class (its script form is a table): F(value) or value.F().
template <class T, auto F>
struct ValueVar {
  static int GetImpl(lua_State* L) {
    if (!Arg<T>::Test(L, 1)) ThrowIndexNil(L, 2);
    const T self = Arg<T>::Read(L, 1);
    if constexpr (std::is_member_function_pointer_v<decltype(F)>) {
      PushResult<typename FnTraits<decltype(F)>::Result>(L, (self.*F)());
    } else {
      PushResult<typename FnTraits<decltype(F)>::Result>(L, F(self));
    }
    return 1;
  }
};

}  // namespace detail

template <auto F, auto... Defaults>
using Fn = detail::FnForm<false, F, Defaults...>;
template <auto F, auto... Defaults>
using SelfFn = detail::FnForm<true, F, Defaults...>;
template <class... A>
using New = detail::NewForm<A...>;

template <class Cls, auto F>
inline constexpr Entry Function = Guarded<&detail::Single<Cls, Fn<F>>::Impl>;
template <class Cls, auto F>
inline constexpr Entry SelfFunction = Guarded<&detail::Single<Cls, SelfFn<F>>::Impl>;
template <class Cls, class Form>
inline constexpr Entry Uncounted = Guarded<&detail::Lenient<Cls, Form>::Impl>;
template <class Cls, class... Forms>
inline constexpr Entry Overloads = Guarded<&detail::Counted<Cls, false, Forms...>::Impl>;
template <class Cls, class... Forms>
inline constexpr Entry Constructors = Guarded<&detail::Counted<Cls, true, Forms...>::Impl>;

template <class Cls, auto M>
inline constexpr Entry Getter = Guarded<&detail::InstanceVar<Cls, M>::GetImpl>;
template <class Cls, auto M>
inline constexpr Entry Setter = Guarded<&detail::InstanceVar<Cls, M>::SetImpl>;
template <auto P>
inline constexpr Entry StaticGetter = Guarded<&detail::StaticVar<P>::GetImpl>;
template <auto P>
inline constexpr Entry StaticSetter = Guarded<&detail::StaticVar<P>::SetImpl>;
template <class T, auto F>
inline constexpr Entry ValueGetter = Guarded<&detail::ValueVar<T, F>::GetImpl>;

}  // namespace kvl::lua
