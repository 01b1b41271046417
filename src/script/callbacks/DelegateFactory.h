#pragma once
// DelegateFactory: the bridge between script functions and native callbacks.
//
// It keeps the registry of the callback rows (Rows.h) and fills the binding
// layer's per-type slots (creator, check, push) at every state start (Init, the
// state's delegates hook), turns script functions into callbacks of a row
// (reusing the adapter already made for the same function, or function and self
// table, in that state), hands out a row's shared do-nothing callback for an
// absent function, and takes script functions out of combined callbacks.
//
// Scripts make callback objects with the rows' constructors (one per row, in the
// module of the row's type) and combine and remove them with + and -.
#include <lua.hpp>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/lua/LuaException.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaState.h"
#include "platform/lua_engine/Bind.h"
#include "script/callbacks/Adapter.h"

namespace kvl {

// A callback of a type known only at run time.
class AnyCallback {
 public:
  AnyCallback() = default;
  template <class D>
  explicit AnyCallback(D d) : type_(&typeid(D)), value_(std::make_shared<D>(std::move(d))) {}

  template <class D>
  const D* As() const {
    return type_ && *type_ == typeid(D) ? static_cast<const D*>(value_.get()) : nullptr;
  }
  const std::type_info* type() const { return type_; }
  // The callback, untyped (null when empty).
  const void* get() const { return value_.get(); }
  explicit operator bool() const { return value_ != nullptr; }

 private:
  const std::type_info* type_ = nullptr;
  std::shared_ptr<const void> value_;
};

// A type asked for at run time, with its printable name for errors.
struct DelegateType {
  std::type_index id;
  std::string (*name)();
  template <class T>
  static DelegateType Of() {
    return {typeid(T), &lua::PrintableName<T>};
  }
};

// One script-callable constructor of a row's callbacks.
struct DelegateConstructor {
  int row;
  std::string_view module;  // "a.b.c": the module path, class tables included
  std::string_view name;    // the entry in that table
  lua::Entry fn;
};

class DelegateFactory {
 public:
  // (function, self table, pass self first) -> callback.
  using DelegateCreate = std::function<AnyCallback(const lua::LuaFunction&, const lua::LuaTable&, bool)>;

  // The delegates hook of every state start, right after the module tree.
  static void Init(lua::LuaState& state);
  // Rebuilds the registry and the per-type slots (idempotent).
  static void Register();
  static size_t RegisteredCount();

  // A callback of `type` for `func` (the row's do-nothing callback when func is
  // absent).  LuaException "Delegate <printable name> not register" for a type
  // outside the rows.
  static AnyCallback CreateDelegate(const DelegateType& type, const lua::LuaFunction& func);
  static AnyCallback CreateDelegate(const DelegateType& type, const lua::LuaFunction& func, const lua::LuaTable& self);

  // Takes out of `combined` the first entry on an adapter equal to d's (same
  // function, same self table); d without an adapter: plain removal.
  template <class D>
  static D RemoveDelegate(const D& combined, const D& d);
  // Takes out the first entry whose adapter holds `func` (any self table).
  template <class D>
  static D RemoveDelegate(const D& combined, const lua::LuaFunction& func);

  // All constructors in module-tree order (modules as the tree opens them, rows
  // in row order within each), and those of one module path.
  static std::span<const DelegateConstructor> Constructors();
  static std::vector<DelegateConstructor> ConstructorsFor(std::string_view modulePath);
  // The constructor of a row (its name is a zero-terminated literal), or null.
  static const DelegateConstructor* ConstructorOf(int row);
  // Adds the constructors of `modulePath` to the table open in `r`.
  static void AddConstructors(lua::Registrar& r, std::string_view modulePath);
  static std::span<const char* const> ConstructorModules();

  // The row of the callback object at idx, or 0.
  static int RowOf(lua_State* L, int idx);
  static std::string ScriptName(int row);
  // The adapter cache entries of a state (live or not yet swept).
  static size_t CachedAdapters(lua::LuaState& state);

 private:
  static void ReleaseLater(delegates::DelegateAdapter& a, bool withSelf);
  static void CheckCombined(bool present);
};

namespace delegates {
DelegateAdapter* AdapterOf(base::CallbackTarget* t);
}

template <class D>
D DelegateFactory::RemoveDelegate(const D& combined, const D& d) {
  delegates::DelegateAdapter* target = delegates::AdapterOf(d.Target());
  if (!target || target->IsAbsent()) return D::Remove(combined, d);
  CheckCombined(static_cast<bool>(combined));
  for (size_t i = 0; i < combined.size(); ++i) {
    delegates::DelegateAdapter* a = delegates::AdapterOf(combined.TargetAt(i));
    if (!a || a->IsAbsent() || !a->SameAs(*target)) continue;
    D rest = D::Remove(combined, combined.EntryAt(i));
    ReleaseLater(*a, true);
    return rest;
  }
  return combined;
}

template <class D>
D DelegateFactory::RemoveDelegate(const D& combined, const lua::LuaFunction& func) {
  if (!func.IsAlive()) return combined;
  CheckCombined(static_cast<bool>(combined));
  const void* id = delegates::IdentityOf(func);
  for (size_t i = 0; i < combined.size(); ++i) {
    delegates::DelegateAdapter* a = delegates::AdapterOf(combined.TargetAt(i));
    if (!a || !a->function().IsAlive() || a->functionId() != id) continue;
    D rest = D::Remove(combined, combined.EntryAt(i));
    ReleaseLater(*a, false);
    return rest;
  }
  return combined;
}

}  // namespace kvl
