/*
 * Maps callback types to the operations of their rows and creates callbacks from script functions
 * through them. Init first runs Register, which fills the two process-wide maps and the binding
 * layer's slots, and only then touches the state's adapter cache; until the maps are filled,
 * creation by type throws. The constructor list and the class map are built separately, once, on
 * first use, from the same row array. Removal from combined callbacks lives in the header's
 * templates, which come back here to release script references.
 */
#include "script/callbacks/DelegateFactory.h"

#include <algorithm>
#include <stdexcept>

#include "script/callbacks/RowOps.h"
#include "script/callbacks/RowParts.h"
#include "script/callbacks/Rows.h"
#include "script/callbacks/StateDelegates.h"

namespace kvl {

namespace {

using delegates::AllRowOps;
using delegates::kRowCount;
using delegates::RowOps;

// The registry of callback types: the raw creators, and the rows for the typed
// creations that go through the adapter cache.
std::unordered_map<std::type_index, DelegateFactory::DelegateCreate> dict;
// Points into the array of AllRowOps, which is never freed, so the pointers outlast each clear and
// refill.
std::unordered_map<std::type_index, const RowOps*> typed;

std::span<const RowOps> Rows() { return {AllRowOps(), static_cast<size_t>(kRowCount)}; }

bool IsBaseLibraryRow(const RowOps& row) { return std::string_view(row.module) == "base"; }

std::vector<DelegateConstructor> MakeConstructors() {
  std::vector<DelegateConstructor> all;
  // The module loop is the outer one, so module order wins over row order: with modules a, b and
  // rows 1 in b, 2 in a, 3 in b the result is 2, 1, 3. A row whose module is not listed gets no
  // constructor, and ConstructorOf returns null for it.
  for (std::string_view module : delegates::kConstructorModules)
    for (const RowOps& row : Rows())
      if (module == row.module) all.push_back({row.number, row.module, row.entry, row.construct});
  return all;
}

const std::unordered_map<const lua::ClassInfo*, int>& RowsByClass() {
  static const auto map = [] {
    std::unordered_map<const lua::ClassInfo*, int> m;
    // The key is the address of the class info, so RowOf matches the exact class by pointer.
    for (const RowOps& row : Rows()) m.emplace(&row.info(), row.number);
    return m;
  }();
  return map;
}

AnyCallback Create(const DelegateType& type, const lua::LuaFunction& func, const lua::LuaTable& self, bool withSelf) {
  // The lookup comes before the test of the function, so an unknown type throws even when the
  // function is absent.
  auto it = dict.find(type.id);
  if (it == dict.end()) throw lua::LuaException("Delegate " + type.name() + " not register");
  // The cached path needs the function's state to find the cache. An absent function takes the raw
  // creator instead, which yields the row's do-nothing callback.
  if (!func.IsAlive()) return it->second(func, self, withSelf);
  return typed.at(type.id)->make(func, self, withSelf, true);
}

}  // namespace

namespace delegates {

const RowOps* AllRowOps() {
  static const auto* ops = [] {
    auto* out = new RowOps[kRowCount];  // lives for the process, like the slots it fills
    // Each part writes just the indexes that the partition assigns to it, so the parts together
    // fill every entry once, in whatever order they run.
    [out]<size_t... K>(std::index_sequence<K...>) {
      (FillRowOpsPart<K>(out), ...);
    }(std::make_index_sequence<delegates::kParts>{});
    return out;
  }();
  return ops;
}

// Gives null for a null target and for one that is not a script adapter; callers rely on this to
// skip native entries.
DelegateAdapter* AdapterOf(base::CallbackTarget* t) { return dynamic_cast<DelegateAdapter*>(t); }

// Module "a.b" with entry "C" gives "a_b_C"; an unknown row gives an empty string.
std::string RowScriptName(int row) {
  for (const RowOps& r : Rows()) {
    if (r.number != row) continue;
    std::string name = r.module;
    std::replace(name.begin(), name.end(), '.', '_');
    return name + "_" + r.entry;
  }
  return {};
}

}  // namespace delegates

void DelegateFactory::Init(lua::LuaState& state) {
  Register();
  delegates::StateDelegates::Of(state);
}

// Each phase covers every row before the next begins; rerunning ends in the same state.
void DelegateFactory::Register() {
  // Emplace keeps an existing entry, so without the clear a rerun would leave the old creators in
  // place.
  dict.clear();
  for (const RowOps& row : Rows()) {
    dict.emplace(*row.type, [make = row.make](const lua::LuaFunction& func, const lua::LuaTable& self,
                                              bool withSelf) { return make(func, self, withSelf, false); });
  }
  typed.clear();
  for (const RowOps& row : Rows()) typed.emplace(*row.type, &row);
  for (const RowOps& row : Rows()) row.registerSlots();
  // Plain functions of the base library's signatures stand for its rows.
  for (const RowOps& row : Rows())
    if (IsBaseLibraryRow(row)) row.registerFunctionSlots();
}

size_t DelegateFactory::RegisteredCount() { return dict.size(); }

AnyCallback DelegateFactory::CreateDelegate(const DelegateType& type, const lua::LuaFunction& func) {
  return Create(type, func, {}, false);
}

AnyCallback DelegateFactory::CreateDelegate(const DelegateType& type, const lua::LuaFunction& func,
                                            const lua::LuaTable& self) {
  return Create(type, func, self, true);
}

// RemoveDelegate calls this after it has built the remaining callback. The self table is released
// only when the removal matched on it as well as on the function.
void DelegateFactory::ReleaseLater(delegates::DelegateAdapter& a, bool withSelf) {
  if (!a.DropBinding()) return;  // other callbacks still use its references
  lua::LuaState* state = a.function().state();
  if (!state || state->IsClosed()) return;
  state->DisposeLater(a.function());
  if (withSelf) delegates::StateDelegates::Of(*state).ReleaseLater(a.self());
}

// The templates call this after their early returns, so an absent function or a callback without a
// live adapter never reaches the throw.
void DelegateFactory::CheckCombined(bool present) {
  if (!present) throw lua::LuaException("cannot remove a script callback from an absent callback");
}

std::span<const DelegateConstructor> DelegateFactory::Constructors() {
  // Never changed once built, so the returned span and the pointers from ConstructorOf stay valid.
  static const std::vector<DelegateConstructor> all = MakeConstructors();
  return all;
}

std::vector<DelegateConstructor> DelegateFactory::ConstructorsFor(std::string_view modulePath) {
  std::vector<DelegateConstructor> out;
  for (const DelegateConstructor& c : Constructors())
    if (c.module == modulePath) out.push_back(c);
  return out;
}

const DelegateConstructor* DelegateFactory::ConstructorOf(int row) {
  for (const DelegateConstructor& c : Constructors())
    if (c.row == row) return &c;
  return nullptr;
}

void DelegateFactory::AddConstructors(lua::Registrar& r, std::string_view modulePath) {
  for (const DelegateConstructor& c : ConstructorsFor(modulePath)) r.RegFunction(c.name, c.fn);
}

std::span<const char* const> DelegateFactory::ConstructorModules() { return delegates::kConstructorModules; }

int DelegateFactory::RowOf(lua_State* L, int idx) {
  lua::ObjectBox* box = lua::ToObjectBox(L, idx);
  if (!box) return 0;
  const auto& rows = RowsByClass();
  auto it = rows.find(box->h.info);
  return it == rows.end() ? 0 : it->second;
}

std::string DelegateFactory::ScriptName(int row) { return delegates::RowScriptName(row); }

size_t DelegateFactory::CachedAdapters(lua::LuaState& state) { return delegates::StateDelegates::Of(state).size(); }

}  // namespace kvl
