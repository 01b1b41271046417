#pragma once
// Everything a row is, generated from its table line: the do-nothing callback,
// the creator, the cached typed creation, the check, the push, the class table
// of its callback objects (+, -, ==, tostring) and the script constructor.
#include <lua.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>

#include "platform/lua_engine/Bind.h"
#include "script/callbacks/Adapter.h"
#include "script/callbacks/DelegateFactory.h"
#include "script/callbacks/Rows.h"
#include "script/callbacks/StateDelegates.h"

namespace kvl::delegates {

// A printable name of a type argument: texts are "string".
template <class T>
std::string ArgName() {
  if constexpr (std::is_same_v<Plain<T>, base::Text>) {
    return "string";
  } else {
    return lua::PrintableName<T>();
  }
}

template <class Tuple>
struct ArgNames;
template <class... T>
struct ArgNames<std::tuple<T...>> {
  static std::string Get() {
    if constexpr (sizeof...(T) == 0) {
      return {};
    } else {
      std::string out(1, '<');
      bool first = true;
      ((out.append(first ? "" : ","), out.append(ArgName<T>()), first = false), ...);
      out.push_back('>');
      return out;
    }
  }
};

template <class Sig>
struct DoNothingOf;
template <class R, class... A>
struct DoNothingOf<R(A...)> {
  static R Body(A...) {
    if constexpr (!std::is_void_v<R>) return ZeroOf<R>();
  }
};

template <int N>
struct Row {
  using Def = RowDef<N>;
  using D = typename Def::Type;
  using Fn = typename D::Function;
  using A = Adapter<D>;
  static constexpr int kNumber = N;

  // "Name<Args>" of the row's type; its module is the namespace part.
  static std::string TypeName() {
    std::string name = D::KindTag::kName;
    name.append(ArgNames<typename D::KindTag::Args>::Get());
    return name;
  }

  // Names the type, links it to its plain-function form and makes its class
  // table on first use in every state.  Idempotent.
  static const lua::ClassInfo& Info() {
    static lua::ClassInfo& info = []() -> lua::ClassInfo& {
      NameUnboundArgumentTypes();
      lua::ClassInfo& i = lua::Class<D>();
      i.SetNames(TypeName(), Def::kModule);
      // A plain function of a base-library row's signature prints as that row.
      if (std::string_view(Def::kModule) == "base") lua::Class<Fn>().SetNames(TypeName(), Def::kModule);
      lua::LinkBase<D, Fn>();
      i.autoRegister = &MakeClassTable;
      return i;
    }();
    return info;
  }

  static const D& DoNothingDelegate() {
    static const D nothing = D::template Of<&DoNothingOf<typename D::Signature>::Body>();
    return nothing;
  }

  static D BindTo(const std::shared_ptr<A>& a) {
    a->AddBinding();
    return a->withSelf() ? D::template Bind<&A::CallWithSelf>(a) : D::template Bind<&A::Call>(a);
  }

  // The creator: a new adapter for a live function, else the do-nothing callback.
  static D Creator(const lua::LuaFunction& func, const lua::LuaTable& self, bool withSelf) {
    if (!func.IsAlive()) return DoNothingDelegate();
    return BindTo(std::make_shared<A>(N, func, withSelf ? self : lua::LuaTable{}, withSelf));
  }
  static AnyCallback CreatorAny(const lua::LuaFunction& func, const lua::LuaTable& self, bool withSelf) {
    return AnyCallback(Creator(func, self, withSelf));
  }

  // The typed creation: the adapter cached in the function's state when there is one.
  static D Create(const lua::LuaFunction& func, const lua::LuaTable& self, bool withSelf) {
    if (!func.IsAlive()) return DoNothingDelegate();
    const lua::LuaTable held = withSelf ? self : lua::LuaTable{};
    StateDelegates& cache = StateDelegates::Of(*func.state());
    const StateDelegates::Key key{typeid(D), IdentityOf(func), IdentityOf(held), withSelf};
    if (auto found = cache.Find(key)) return BindTo(std::static_pointer_cast<A>(found));
    auto a = std::make_shared<A>(N, func, held, withSelf);
    cache.Insert(key, a);
    return BindTo(a);
  }
  static AnyCallback CreateAny(const lua::LuaFunction& func, const lua::LuaTable& self, bool withSelf) {
    return AnyCallback(Create(func, self, withSelf));
  }

  static bool IsObject(lua_State* L, int idx) {
    lua::ObjectBox* box = lua::ToObjectBox(L, idx);
    return box && box->h.info == &Info();
  }
  static bool Check(lua_State* L, int idx) { return lua_isnil(L, idx) || IsObject(L, idx); }
  // The shared do-nothing callback is one script value in each state; other
  // callbacks are pushed as copies.
  static void Push(lua_State* L, const D& d) {
    Info();
    if (!d) {
      lua_pushnil(L);
    } else if (const D& nothing = DoNothingDelegate(); d.IsSameObject(nothing)) {
      D* p = const_cast<D*>(&nothing);  // lives for the process; pushed objects are never changed
      lua::detail::PushObjectRaw(L, std::shared_ptr<void>(std::shared_ptr<void>{}, p), p, lua::Class<D>());
    } else {
      lua::PushObjectCopy<D>(L, d);
    }
  }

  // The plain-function form of a base-library row: made through the row.
  static Fn CreateFunction(const lua::LuaFunction& func, const lua::LuaTable& self, bool withSelf) {
    return Create(func, self, withSelf);
  }
  static void PushFunction(lua_State* L, const Fn& f) {
    if (f) {
      lua::PushObjectCopy<D>(L, D::FromCallable(f));
    } else {
      lua_pushnil(L);
    }
  }

  // ---------------------------------------------------------------- script side

  // An operand of + and -: nil, a function (converted) or a callback object.
  static D Operand(lua_State* L, int idx) {
    if (lua_isnil(L, idx)) return {};
    if (lua_isfunction(L, idx)) return Create(lua::LuaFunction::FromStack(L, idx), {}, false);
    if (IsObject(L, idx)) return *lua::ToObject<D>(L, idx);
    lua::detail::ThrowExpectedObject(L, idx, lua::PrintableName<D>());
  }
  static int AddImpl(lua_State* L) {
    const D a = Operand(L, 1);
    Push(L, D::Combine(a, Operand(L, 2)));
    return 1;
  }
  static int SubImpl(lua_State* L) {
    const D a = Operand(L, 1);
    if (lua_isfunction(L, 2)) {
      Push(L, DelegateFactory::RemoveDelegate(a, lua::LuaFunction::FromStack(L, 2)));
    } else {
      Push(L, DelegateFactory::RemoveDelegate(a, Operand(L, 2)));
    }
    return 1;
  }
  static int EqImpl(lua_State* L) {
    lua_pushboolean(L, IsObject(L, 1) && IsObject(L, 2) && *lua::ToObject<D>(L, 1) == *lua::ToObject<D>(L, 2));
    return 1;
  }
  static void MakeClassTable(lua_State* L) {
    lua::Registrar r(L);
    r.BeginHiddenClass<D>(TypeName(), Def::kModule);
    r.RegFunction("__add", lua::Guarded<&AddImpl>);
    r.RegFunction("__sub", lua::Guarded<&SubImpl>);
    r.RegFunction("__eq", lua::Guarded<&EqImpl>);
    r.RegFunction("__tostring", lua::ObjectToString);
    r.EndClass();
  }

  // The constructor: (function [, self table]) -> callback object.
  static int ConstructImpl(lua_State* L) {
    const int n = lua_gettop(L);
    if (lua_isnone(L, 1)) lua::detail::ThrowExpected(L, 1, "function");
    const lua::LuaFunction func = lua::Arg<lua::LuaFunction>::Read(L, 1);
    const D d = n == 1 ? Create(func, {}, false) : Create(func, lua::Arg<lua::LuaTable>::Read(L, 2), true);
    Push(L, d);
    return 1;
  }
  static constexpr lua::Entry Construct = lua::Guarded<&ConstructImpl>;

  // Fills the per-type slots of the row's type, and of its plain-function form.
  static void RegisterSlots() {
    Info();
    using Slots = lua::CallbackSlots<D>;
    Slots::creator = &Create;
    Slots::check = &Check;
    Slots::push = &Push;
  }
  static void RegisterFunctionSlots() {
    using Slots = lua::CallbackSlots<Fn>;
    Slots::creator = &CreateFunction;
    Slots::check = &Check;
    Slots::push = &PushFunction;
  }
};

}  // namespace kvl::delegates

#include "script/callbacks/RowOps.h"

namespace kvl::delegates {

template <int N>
RowOps OpsOf() {
  using R = Row<N>;
  return {N,         R::Def::kModule, R::Def::kEntry,       &typeid(typename R::D), &R::Info,
          &R::CreatorAny, &R::CreateAny, &R::RegisterSlots, &R::RegisterFunctionSlots, R::Construct};
}

template <size_t Begin, size_t... I>
void FillRowOps(RowOps* out, std::index_sequence<I...>) {
  ((out[Begin + I] = OpsOf<kRowNumbers[Begin + I]>()), ...);
}

}  // namespace kvl::delegates

#define KVL_ROWS_PART(k)                                                                             \
  namespace kvl::delegates {                                                                         \
  static_assert(kPartBegin[kParts] == static_cast<size_t>(kRowCount));                               \
  void FillRowOpsPart##k(RowOps* out) {                                                              \
    FillRowOps<kPartBegin[k]>(out, std::make_index_sequence<kPartBegin[k + 1] - kPartBegin[k]>{});   \
  }                                                                                                  \
  }
