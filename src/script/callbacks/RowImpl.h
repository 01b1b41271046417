#pragma once
// A row's own code, generated from its table line: the do-nothing callback, the
// creator, the cached typed creation, the check, the push, the class table of
// its callback objects and the operations the shared script side (RowCommon)
// runs on them.  It is thin: the adapter, the push and read rules and the
// do-nothing operation belong to the signature (Adapter<Sig>, shared by every row
// of that signature), the constructor's and operators' bodies to all rows.
#include <lua.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "platform/lua_engine/Bind.h"
#include "script/callbacks/Adapter.h"
#include "script/callbacks/DelegateFactory.h"
#include "script/callbacks/RowCommon.h"
#include "script/callbacks/RowOps.h"
#include "script/callbacks/RowParts.h"
#include "script/callbacks/Rows.h"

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
  static constexpr TypeArgName kNames[sizeof...(T) + 1] = {&ArgName<T>..., nullptr};
};

template <int N, RowFunction Fn>
int RowEntry(lua_State* L);

template <int N>
struct Row {
  using Def = RowDef<N>;
  using D = typename Def::Type;
  using Fn = typename D::Function;
  using A = Adapter<typename D::Signature>;
  static constexpr bool kBaseLibrary = std::string_view(Def::kModule) == "base";

  // "Name<Args>" of the row's type; its module is the namespace part.
  static std::string TypeName() { return GenericName(D::KindTag::kName, ArgNames<typename D::KindTag::Args>::kNames); }

  // Names the type, links it to its plain-function form and makes its class
  // table on first use in every state.  Idempotent.
  static const lua::ClassInfo& Info() {
    static lua::ClassInfo& info = []() -> lua::ClassInfo& {
      NameUnboundArgumentTypes();  // before the type name, which may name them
      lua::ClassInfo& i = lua::Class<D>();
      NameRowType(i, lua::Class<Fn>(), kBaseLibrary, TypeName(), Def::kModule, &MakeClassTable);
      lua::LinkBase<D, Fn>();
      return i;
    }();
    return info;
  }

  static const D& DoNothingDelegate() {
    static const D nothing = D::template Of<&A::Nothing>();
    return nothing;
  }

  static D BindTo(std::shared_ptr<DelegateAdapter> made) {
    made->AddBinding();
    const bool withSelf = made->withSelf();
    std::shared_ptr<A> a = std::static_pointer_cast<A>(std::move(made));
    return withSelf ? D::template Bind<&A::CallWithSelf>(std::move(a)) : D::template Bind<&A::Call>(std::move(a));
  }

  // A callback on an adapter of a live function, a new one or the one cached in
  // the function's state; the do-nothing callback for an absent function.
  static D Make(const lua::LuaFunction& func, const lua::LuaTable& self, bool withSelf, bool cached) {
    if (!func.IsAlive()) return DoNothingDelegate();
    return BindTo(AdapterFor(cached, typeid(D), N, func, self, withSelf, &A::Make));
  }
  // The typed creation.
  static D Create(const lua::LuaFunction& func, const lua::LuaTable& self, bool withSelf) {
    return Make(func, self, withSelf, true);
  }
  static AnyCallback MakeAny(const lua::LuaFunction& func, const lua::LuaTable& self, bool withSelf, bool cached) {
    return AnyCallback(Make(func, self, withSelf, cached));
  }

  static bool Check(lua_State* L, int idx) { return lua_isnil(L, idx) || IsObjectOf(L, idx, Info()); }
  // The shared do-nothing callback is one script value in each state; other
  // callbacks are pushed as copies.
  static void Push(lua_State* L, const D& d) {
    const lua::ClassInfo& info = Info();
    if (!d) {
      lua_pushnil(L);
    } else if (const D& nothing = DoNothingDelegate(); d.IsSameObject(nothing)) {
      PushLasting(L, &nothing, info);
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
  static constexpr void (*FunctionSlots())() {
    if constexpr (kBaseLibrary) {
      return &RegisterFunctionSlots;
    } else {
      return nullptr;
    }
  }

  // ---------------------------------------------------------------- script side

  static void MakeClassTable(lua_State* L) {
    lua::Registrar r(L);
    r.BeginHiddenClass<D>(TypeName(), Def::kModule);
    EndRowClass(r, lua::Guarded<&RowEntry<N, RowFunction::Add>>, lua::Guarded<&RowEntry<N, RowFunction::Sub>>,
                lua::Guarded<&RowEntry<N, RowFunction::Eq>>);
  }

  // Untyped operands are callbacks of the row's type (null: no callback).
  static const D& Ref(const void* d) {
    static const D none;
    return d ? *static_cast<const D*>(d) : none;
  }
  static void PushValue(lua_State* L, const void* d) { Push(L, Ref(d)); }
  static void PushCombined(lua_State* L, const void* a, const void* b) { Push(L, D::Combine(Ref(a), Ref(b))); }
  static void PushRemoved(lua_State* L, const void* from, const void* what) {
    Push(L, DelegateFactory::RemoveDelegate(Ref(from), Ref(what)));
  }
  static void PushRemovedFunction(lua_State* L, const void* from, const lua::LuaFunction& func) {
    Push(L, DelegateFactory::RemoveDelegate(Ref(from), func));
  }
  static bool Equal(const void* a, const void* b) { return *static_cast<const D*>(a) == *static_cast<const D*>(b); }

  static constexpr RowOps kOps = {
      N,
      Def::kModule,
      Def::kEntry,
      &typeid(D),
      &Info,
      &MakeAny,
      &RegisterSlots,
      FunctionSlots(),
      lua::Guarded<&RowEntry<N, RowFunction::Construct>>,
      &PushValue,
      &PushCombined,
      &PushRemoved,
      &PushRemovedFunction,
      &Equal,
  };
};

template <int N, RowFunction Fn>
int RowEntry(lua_State* L) {
  return RunRowFunction(L, Row<N>::kOps, Fn);
}

template <size_t K, size_t I>
void FillRowOpsIfInPart(RowOps* out) {
  if constexpr (kPartition.partOf[I] == K) out[I] = Row<kRowNumbers[I]>::kOps;
}

template <size_t K>
void FillRowOpsPart(RowOps* out) {
  [out]<size_t... I>(std::index_sequence<I...>) {
    (FillRowOpsIfInPart<K, I>(out), ...);
  }(std::make_index_sequence<kRows>{});
}

}  // namespace kvl::delegates

// Instantiates part k of the rows.
#define KVL_ROWS_PART(k)                                   \
  static_assert((k) < ::kvl::delegates::kParts);           \
  template void ::kvl::delegates::FillRowOpsPart<(k)>(::kvl::delegates::RowOps*);
