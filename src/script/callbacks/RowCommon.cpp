/*
 * Runs the script constructor and the +, - and == operators of callback objects, with one body per
 * operation for all rows. RunRowFunction pushes the row's operations on top of the arguments and
 * calls the guarded body, which pops them before anything else. Callbacks pass through here as
 * untyped pointers, and the row's own function pointers cast them back to the real type.
 * AdapterFor serves the creation side: a row's make calls it for a live function to find or build
 * the adapter behind the callback.
 */
#include "script/callbacks/RowCommon.h"

#include "platform/lua/LuaGuard.h"
#include "platform/lua/StackCheck.h"
#include "platform/lua/bind/Bind.h"
#include "script/callbacks/Rows.h"
#include "script/callbacks/StateDelegates.h"

namespace kvl::delegates {

namespace {

// A row's entry point pushes its operations; the body takes them off before it
// reads its arguments, so the arguments are as the caller gave them.
const RowOps& TakeRow(lua_State* L) {
  const auto* row = static_cast<const RowOps*>(lua_touserdata(L, -1));
  // Must precede the stack check and any lua_gettop: a constructor called with one argument has a
  // top of 2 here and 1 after the pop.
  lua_pop(L, 1);
  return *row;
}

// The class must match exactly, since the row's operations cast the box's pointer to the row's
// type without a further test.
lua::ObjectBox* RowObject(lua_State* L, int idx, const RowOps& row) {
  lua::ObjectBox* box = lua::ToObjectBox(L, idx);
  return box && box->h.info == &row.info() ? box : nullptr;
}

// An operand of + and -: nil (no callback), a function (made into a callback of
// the row, kept in `made`) or a callback object of the row.
const void* Operand(lua_State* L, int idx, const RowOps& row, AnyCallback& made) {
  // The result is a borrowed pointer: into the script object, or into `made`, which the caller
  // must keep until the push is done.
  if (lua_isnil(L, idx)) return nullptr;
  if (lua_isfunction(L, idx)) {
    made = row.make(lua::LuaFunction::FromStack(L, idx), {}, false, true);
    return made.get();
  }
  if (lua::ObjectBox* box = RowObject(L, idx, row)) return box->ptr;
  lua::detail::ThrowExpectedObject(L, idx, row.info().PrintableName());
}

int AddImpl(lua_State* L) {
  const RowOps& row = TakeRow(L);
  lua::StackCheck check(L, +1);
  AnyCallback madeA, madeB;
  // Read in a statement of its own, so a bad left operand is reported before the right one is
  // looked at.
  const void* a = Operand(L, 1, row, madeA);
  row.pushCombined(L, a, Operand(L, 2, row, madeB));
  return 1;
}

int SubImpl(lua_State* L) {
  const RowOps& row = TakeRow(L);
  lua::StackCheck check(L, +1);
  AnyCallback madeA, madeB;
  const void* a = Operand(L, 1, row, madeA);
  // A bare function is not turned into a callback here. It is matched by function identity alone,
  // so subtracting f also takes out an entry that was made from f and a self table.
  if (lua_isfunction(L, 2)) {
    row.pushRemovedFunction(L, a, lua::LuaFunction::FromStack(L, 2));
  } else {
    row.pushRemoved(L, a, Operand(L, 2, row, madeB));
  }
  return 1;
}

int EqImpl(lua_State* L) {
  const RowOps& row = TakeRow(L);
  lua::StackCheck check(L, +1);
  lua::ObjectBox* a = RowObject(L, 1, row);
  lua::ObjectBox* b = a ? RowObject(L, 2, row) : nullptr;
  // A non-null b implies a non-null a, so testing b covers both pointers that `equal`
  // dereferences. A value of another class compares as false and raises no error.
  lua_pushboolean(L, b && row.equal(a->ptr, b->ptr));
  return 1;
}

// (function [, self table]) -> callback object.
int ConstructImpl(lua_State* L) {
  const RowOps& row = TakeRow(L);
  lua::StackCheck check(L, +1);
  const int n = lua_gettop(L);
  // True only when no argument was passed; an explicit nil goes on to the read below.
  if (lua_isnone(L, 1)) lua::detail::ThrowExpected(L, 1, "function");
  const lua::LuaFunction func = lua::Arg<lua::LuaFunction>::Read(L, 1);
  // The argument count decides, not the value: (f) gives n = 1 and no self, while (f, nil) gives n
  // = 2 and takes the self path.
  const AnyCallback d = n == 1 ? row.make(func, {}, false, true)
                               : row.make(func, lua::Arg<lua::LuaTable>::Read(L, 2), true, true);
  row.push(L, d.get());
  return 1;
}

}  // namespace

int RunRowFunction(lua_State* L, const RowOps& row, RowFunction fn) {
  // Indexed by RowFunction, so the order must follow the enumerators: Construct is 0, Add 1, Sub
  // 2, Eq 3.
  static constexpr lua_CFunction kBodies[] = {lua::Guarded<&ConstructImpl>, lua::Guarded<&AddImpl>,
                                              lua::Guarded<&SubImpl>, lua::Guarded<&EqImpl>};
  lua_pushlightuserdata(L, const_cast<RowOps*>(&row));
  return kBodies[static_cast<int>(fn)](L);
}

void EndRowClass(lua::Registrar& r, lua::Entry add, lua::Entry sub, lua::Entry eq) {
  r.RegFunction("__add", add);
  r.RegFunction("__sub", sub);
  r.RegFunction("__eq", eq);  // __tostring is the class default
  r.EndClass();
}

std::shared_ptr<DelegateAdapter> AdapterFor(bool cached, const std::type_info& type, int row,
                                            const lua::LuaFunction& func, const lua::LuaTable& self, bool withSelf,
                                            MakeAdapter make) {
  // Drops a table passed without withSelf, so it neither enters the cache key nor is held by the
  // adapter.
  const lua::LuaTable held = withSelf ? self : lua::LuaTable{};
  if (!cached) return make(row, func, held, withSelf);
  StateDelegates& cache = StateDelegates::Of(*func.state());
  // The type is part of the key, so one function used for two callback types gets two adapters.
  // withSelf is too, which keeps a call with an absent self apart from a call without one.
  const StateDelegates::Key key{type, IdentityOf(func), IdentityOf(held), withSelf};
  if (auto found = cache.Find(key)) return found;
  std::shared_ptr<DelegateAdapter> made = make(row, func, held, withSelf);
  // Inserted only after make has returned, so a throw there leaves no entry behind.
  cache.Insert(key, made);
  return made;
}

bool IsObjectOf(lua_State* L, int idx, const lua::ClassInfo& info) {
  lua::ObjectBox* box = lua::ToObjectBox(L, idx);
  return box && box->h.info == &info;
}

void PushLasting(lua_State* L, const void* p, const lua::ClassInfo& info) {
  void* object = const_cast<void*>(p);  // pushed lasting objects are never changed
  // The aliasing constructor with an empty owner gives a pointer without a reference count, so
  // dropping the script object never deletes the callback.
  lua::detail::PushObjectRaw(L, std::shared_ptr<void>(std::shared_ptr<void>{}, object), object, info);
}

std::string GenericName(const char* name, const TypeArgName* args) {
  std::string out = name;
  if (!*args) return out;
  out.push_back('<');
  for (const TypeArgName* a = args; *a; ++a) {
    if (a != args) out.push_back(',');
    out.append((*a)());
  }
  out.push_back('>');
  return out;
}

void NameRowType(lua::ClassInfo& type, lua::ClassInfo& function, bool baseLibrary, const std::string& name,
                 const char* module, void (*makeClassTable)(lua_State*)) {
  type.SetNames(name, module);
  // A plain function of a base-library row's signature prints as that row.
  if (baseLibrary) function.SetNames(name, module);
  type.autoRegister = makeClassTable;
}

// Each row's Info runs this once before building its type name, so it repeats across rows and sets
// the same names each time.
void NameUnboundArgumentTypes() {
  lua::Class<e::LoadSceneMode>().SetNames("LoadSceneMode", "engine");
  lua::Class<e::RectOffset>().SetNames("RectOffset", "engine");
  lua::Class<e::PhysicsScene>().SetNames("PhysicsScene", "engine");
  lua::Class<e::ModifiableContactPair>().SetNames("ModifiableContactPair", "engine");
  lua::Class<e::NativeArray<e::ModifiableContactPair>>().SetNames("NativeArray<engine.ModifiableContactPair>", "engine");
}

}  // namespace kvl::delegates
