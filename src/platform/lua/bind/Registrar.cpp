#include "platform/lua/bind/Registrar.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/lua/LuaException.h"
#include "platform/lua/StackCheck.h"
#include "platform/lua/bind/Keys.h"
#include "platform/lua/bind/ScriptObject.h"

namespace kvl::lua {

namespace detail {

char kGettersKey, kSettersKey, kBaseKey, kNameKey, kInfoKey, kEnumValuesKey, kEnumNamesKey;
char kObjectsKey, kReservedKey, kClassMetaKey, kBindingKey, kSharedKey;

}  // namespace detail

using namespace detail;

namespace detail {

// What a state remembers between Registrar handles: the open tables.  An open
// table stays on the Lua stack until its End*: a module as itself; a class, value
// class or static library with its getters and setters above it; an enumeration
// also with its value and name tables (nil until its first value).
struct OpenTable {
  int kind;
  const ClassInfo* info;    // classes and enumerations; a class table opened as a module
  size_t nameAt, nameLen;   // class full name, or module path, in BindingState::names
  lua_State* thread;        // the stack the table is on
  int index;                // its stack index
  int width;                // its stack slots
  TableSizes* sizes = nullptr;  // the sizes to record, when this opening made the table
  bool reopened = false;    // a class table opened as a module
  bool enumTables = false;  // the value and name tables are on the stack
  // Entries added while open (the sizes a later state makes the tables with).
  int entries = 0, getters = 0, setters = 0, values = 0;
};

// The descriptors whose class tables this state has (a set of pointers with open
// addressing), so a first registration needs no registry lookup to know it.
class InfoSet {
 public:
  bool contains(const ClassInfo* info) const {
    if (slots_.empty()) return false;
    for (size_t i = Hash(info);; i = (i + 1) & mask_) {
      if (slots_[i] == info) return true;
      if (!slots_[i]) return false;
    }
  }
  void insert(const ClassInfo* info) {
    if ((size_ + 1) * 2 > slots_.size()) Grow();
    size_t i = Hash(info);
    while (slots_[i] && slots_[i] != info) i = (i + 1) & mask_;
    if (!slots_[i]) ++size_;
    slots_[i] = info;
  }

 private:
  size_t Hash(const ClassInfo* info) const {
    return ((reinterpret_cast<uintptr_t>(info) >> 4) * 0x9e3779b97f4a7c15ull >> 20) & mask_;
  }
  void Grow() {
    std::vector<const ClassInfo*> old = std::move(slots_);
    slots_.assign(old.empty() ? 1024 : old.size() * 2, nullptr);
    mask_ = slots_.size() - 1;
    size_ = 0;
    for (const ClassInfo* info : old)
      if (info) insert(info);
  }
  std::vector<const ClassInfo*> slots_;
  size_t mask_ = 0, size_ = 0;
};

// Names that most class tables get, interned once per state (registry references).
enum Name { kIndexName, kNewIndexName, kGcName, kToStringName, kEqName, kNewName, kNameCount };
constexpr const char* kNameTexts[kNameCount] = {"__index", "__newindex", "__gc", "__tostring", "__eq", "New"};

struct BindingState {
  int nameRefs[kNameCount];
  std::vector<OpenTable> open;
  std::string names;   // the open tables' names, end to end
  int baseTop = 0;     // stack top when the outermost table was opened
  int metaRef = LUA_NOREF;  // the metatable of class tables
  InfoSet registered;  // registry[info] is the class table
  std::vector<const ClassInfo*> reserved;  // whose tables wait in the reserved table
  std::vector<std::pair<lua_CFunction, int>> shared;  // closures shared by every class table (references)
};

}  // namespace detail

namespace {

int DropBindingState(lua_State* L) {
  std::destroy_at(static_cast<BindingState*>(lua_touserdata(L, 1)));
  return 0;
}

BindingState& StateOf(lua_State* L) {
  lua_pushlightuserdata(L, &kBindingKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto* s = static_cast<BindingState*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  if (s) return *s;
  lua_pushlightuserdata(L, &kBindingKey);
  s = new (lua_newuserdata(L, sizeof(BindingState))) BindingState;
  lua_createtable(L, 0, 1);
  lua_pushcfunction(L, DropBindingState);
  lua_setfield(L, -2, "__gc");
  lua_setmetatable(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
  for (int i = 0; i < kNameCount; ++i) {
    lua_pushstring(L, kNameTexts[i]);
    s->nameRefs[i] = luaL_ref(L, LUA_REGISTRYINDEX);
  }
  s->open.reserve(8);
  s->names.reserve(256);
  return *s;
}

void PushRef(lua_State* L, int ref) { lua_rawgeti(L, LUA_REGISTRYINDEX, ref); }

void PushName(lua_State* L, const BindingState& s, Name name) { PushRef(L, s.nameRefs[name]); }

// Pushes a member name, from the interned ones when it is one of them.
inline void PushMemberName(lua_State* L, const BindingState& s, std::string_view name) {
  int known = -1;
  switch (name.size()) {
    case 3: known = name == "New" ? kNewName : -1; break;
    case 4: known = name == "__eq" ? kEqName : -1; break;
    case 10: known = name == "__tostring" ? kToStringName : -1; break;
    default: break;
  }
  if (known >= 0) {
    PushName(L, s, static_cast<Name>(known));
  } else {
    lua_pushlstring(L, name.data(), name.size());
  }
}

// The sizes of a module or static library, by path (they have no descriptor).
struct PathHash {
  using is_transparent = void;
  size_t operator()(std::string_view path) const { return std::hash<std::string_view>{}(path); }
};

TableSizes& SizesOf(std::string_view path) {
  static std::mutex mutex;
  static auto* sizes = new std::unordered_map<std::string, TableSizes, PathHash, std::equal_to<>>;  // for the process
  std::lock_guard lock(mutex);
  auto it = sizes->find(path);
  if (it == sizes->end()) it = sizes->try_emplace(std::string(path)).first;
  return it->second;
}

// A new table of the recorded sizes, else of `fallback` hash entries.
void NewTable(lua_State* L, const TableSize* size, int fallback = 0) {
  const TableSize::Parts p = size ? size->get() : TableSize::Parts{};
  if (p.array == 0 && p.hash == 0) {
    lua_createtable(L, 0, fallback);
  } else {
    lua_createtable(L, p.array, p.hash);
  }
}

// The same for a part of `sizes`, which may be recorded as empty.
void NewTable(lua_State* L, const TableSizes& sizes, const TableSize& part, int fallback) {
  if (sizes.counted.load(std::memory_order_relaxed)) {
    const TableSize::Parts p = part.get();
    lua_createtable(L, p.array, p.hash);
  } else {
    lua_createtable(L, 0, fallback);
  }
}

// registry[key] as a table, made on first use.
void PushRegistryTable(lua_State* L, char* key, const char* mode = nullptr) {
  lua_pushlightuserdata(L, key);
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (lua_istable(L, -1)) return;
  lua_pop(L, 1);
  lua_newtable(L);
  if (mode) {
    lua_createtable(L, 0, 1);
    lua_pushstring(L, mode);
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
  }
  lua_pushlightuserdata(L, key);
  lua_pushvalue(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

// The metatable of every class table: static variables and inherited lookup.
void PushClassMeta(lua_State* L, BindingState& s) {
  if (s.metaRef != LUA_NOREF) {
    PushRef(L, s.metaRef);
    return;
  }
  lua_pushlightuserdata(L, &kClassMetaKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    lua_createtable(L, 0, 2);
    lua_pushcfunction(L, ClassIndex);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, ClassNewIndex);
    lua_setfield(L, -2, "__newindex");
    lua_pushlightuserdata(L, &kClassMetaKey);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
  }
  lua_pushvalue(L, -1);
  s.metaRef = luaL_ref(L, LUA_REGISTRYINDEX);
}

// t[key] (light userdata key) of the table at `t`, made on first use (of the
// recorded size); pushed.
void PushSubTable(lua_State* L, int t, char* key, const TableSize* size = nullptr) {
  t = AbsIndex(L, t);
  lua_pushlightuserdata(L, key);
  lua_rawget(L, t);
  if (lua_istable(L, -1)) return;
  lua_pop(L, 1);
  NewTable(L, size);
  lua_pushlightuserdata(L, key);
  lua_pushvalue(L, -2);
  lua_rawset(L, t);
}

// A new t[key] of the recorded size; pushed.
void PushNewSubTable(lua_State* L, int t, char* key, const TableSizes& sizes, const TableSize& part, int fallback) {
  NewTable(L, sizes, part, fallback);
  lua_pushlightuserdata(L, key);
  lua_pushvalue(L, -2);
  lua_rawset(L, t);
}

// The table of `info` in this state: registered, else reserved; made (of the
// recorded size) and reserved when it was never mentioned.
void PushOrReserve(lua_State* L, BindingState& s, const ClassInfo* info) {
  if (PushRegisteredTable(L, *info)) return;
  PushRegistryTable(L, &kReservedKey);
  lua_pushlightuserdata(L, const_cast<ClassInfo*>(info));
  lua_rawget(L, -2);
  if (lua_istable(L, -1)) {
    lua_remove(L, -2);
    return;
  }
  lua_pop(L, 1);
  NewTable(L, info->sizes, info->sizes.table, 16);
  lua_pushlightuserdata(L, const_cast<ClassInfo*>(info));
  lua_pushvalue(L, -2);
  lua_rawset(L, -4);
  lua_remove(L, -2);
  s.reserved.push_back(info);
}

// Pushes the reserved table of `info` and takes it out of the reserved ones;
// false, with nothing pushed, when there is none.
bool TakeReserved(lua_State* L, BindingState& s, const ClassInfo* info) {
  auto it = std::find(s.reserved.begin(), s.reserved.end(), info);
  if (it == s.reserved.end()) return false;
  s.reserved.erase(it);
  PushRegistryTable(L, &kReservedKey);
  lua_pushlightuserdata(L, const_cast<ClassInfo*>(info));
  lua_rawget(L, -2);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 2);
    return false;
  }
  lua_pushlightuserdata(L, const_cast<ClassInfo*>(info));
  lua_pushnil(L);
  lua_rawset(L, -4);
  lua_remove(L, -2);
  return true;
}

// Copies the entries of the table at `from` that `to` lacks; returns their count.
int MergeInto(lua_State* L, int from, int to) {
  from = AbsIndex(L, from);
  to = AbsIndex(L, to);
  int copied = 0;
  lua_pushnil(L);
  while (lua_next(L, from)) {
    lua_pushvalue(L, -2);
    lua_rawget(L, to);
    const bool present = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (present) {
      lua_pop(L, 1);
      continue;
    }
    lua_pushvalue(L, -2);
    lua_insert(L, -2);
    lua_rawset(L, to);
    ++copied;
  }
  return copied;
}

bool IsClassTable(lua_State* L, int t) {
  t = AbsIndex(L, t);
  lua_pushlightuserdata(L, &kNameKey);
  lua_rawget(L, t);
  const bool yes = !lua_isnil(L, -1);
  lua_pop(L, 1);
  return yes;
}

std::string_view NameOf(const BindingState& s, const OpenTable& t) {
  return std::string_view(s.names).substr(t.nameAt, t.nameLen);
}

// Appends "<prefix>.<name>" (or "<name>" for an empty prefix) to `out`.
void AppendJoined(std::string& out, std::string_view prefix, std::string_view name) {
  const size_t at = out.size();
  const size_t dot = prefix.empty() ? 0 : 1;
  out.resize(at + prefix.size() + dot + name.size());
  char* p = out.data() + at;
  if (dot) {
    std::memcpy(p, prefix.data(), prefix.size());
    p[prefix.size()] = '.';
  }
  std::memcpy(p + prefix.size() + dot, name.data(), name.size());
}

std::string Joined(std::string_view a, std::string_view b) {
  std::string out;
  AppendJoined(out, a, b);
  return out;
}

// Key text for error messages.
const char* KeyText(lua_State* L, int idx) {
  if (lua_type(L, idx) == LUA_TSTRING || lua_type(L, idx) == LUA_TNUMBER) {
    lua_pushvalue(L, idx);
    return lua_tostring(L, -1);
  }
  return lua_pushfstring(L, "(%s key)", luaL_typename(L, idx));
}

int RaiseMissing(lua_State* L, int cls, const char* what) {
  cls = AbsIndex(L, cls);
  const char* key = KeyText(L, 2);
  lua_pushfstring(L, "%s %s does not exist in class %s", what, key, TableClassName(L, cls));
  return lua_error(L);
}

int RaiseReadOnly(lua_State* L, int cls) {
  cls = AbsIndex(L, cls);
  const char* key = KeyText(L, 2);
  lua_pushfstring(L, "field or property %s of class %s is read-only", key, TableClassName(L, cls));
  return lua_error(L);
}

constexpr int kMaxDepth = 64;  // guards against a base cycle made by hand

enum class Access { Get, Set };
// What a walk up the bases found; it leaves one value: the getter or setter, the
// table's entry, the class table holding the read-only mark, or nil.
enum class Hit { None, Accessor, Entry, ReadOnly };
// What a lookup does when no level has the key.
enum class Miss { NoMethod, NoProperty, Store };

// Keeps the value on top as the walk's one result, at `out`.
Hit Found(lua_State* L, int out, Hit hit) {
  lua_replace(L, out);
  lua_settop(L, out);
  return hit;
}

// Pushes the getter (reads) or setter (writes) entry of the key at index 2 in the
// class table at `level`, or nil.
void PushAccessor(lua_State* L, int level, Access access) {
  lua_pushlightuserdata(L, access == Access::Get ? &kGettersKey : &kSettersKey);
  lua_rawget(L, level);
  if (lua_istable(L, -1)) {
    lua_pushvalue(L, 2);
    lua_rawget(L, -2);
    lua_remove(L, -2);
  } else {
    lua_pop(L, 1);
    lua_pushnil(L);
  }
}

// The walk up the bases, from the base table on top (which it replaces).
Hit WalkBases(lua_State* L, Access access) {
  const int out = lua_gettop(L);
  StackCheck check(L);
  for (int depth = 1; depth < kMaxDepth; ++depth) {
    PushAccessor(L, out, access);
    if (lua_iscfunction(L, -1)) return Found(L, out, Hit::Accessor);
    if (access == Access::Set && lua_isboolean(L, -1)) {
      lua_pop(L, 1);
      return Hit::ReadOnly;
    }
    lua_pop(L, 1);
    if (access == Access::Get) {
      lua_pushvalue(L, 2);
      lua_rawget(L, out);
      if (!lua_isnil(L, -1)) return Found(L, out, Hit::Entry);
      lua_pop(L, 1);
    }
    lua_pushlightuserdata(L, &kBaseKey);
    lua_rawget(L, out);
    if (!lua_istable(L, -1)) break;
    lua_replace(L, out);
  }
  lua_pushnil(L);
  return Found(L, out, Hit::None);
}

// One walk of the script-base chain for the key at index 2, from the class table
// at `cls`: at each level its getters (reads) or setters (writes) first, then for
// reads the table's own entry.  A getter or setter found is called (getter stack:
// object, key; setter stack: object, key, value; what lies above is theirs to
// ignore).  `accessors`, when not 0, is the first level's getters or setters
// table (an object's lookup keeps it as an upvalue).  The first level answers
// most lookups, without a copy of anything.
template <Access access, Miss miss>
inline int Lookup(lua_State* L, int cls, int accessors) {
  if (accessors != 0) {
    lua_pushvalue(L, 2);
    lua_rawget(L, accessors);
  } else {
    PushAccessor(L, cls, access);
  }
  if (lua_CFunction fn = lua_tocfunction(L, -1)) return fn(L);
  if constexpr (access == Access::Set) {
    if (lua_isboolean(L, -1)) return RaiseReadOnly(L, cls);
  }
  lua_pop(L, 1);
  if constexpr (access == Access::Get) {
    lua_pushvalue(L, 2);
    lua_rawget(L, cls);
    if (!lua_isnil(L, -1)) return 1;
    lua_pop(L, 1);
  }
  lua_pushlightuserdata(L, &kBaseKey);
  lua_rawget(L, cls);
  const Hit hit = lua_istable(L, -1) ? WalkBases(L, access) : Hit::None;
  switch (hit) {
    case Hit::Accessor: {
      const lua_CFunction fn = lua_tocfunction(L, -1);
      lua_settop(L, access == Access::Get ? 2 : 3);
      return fn(L);
    }
    case Hit::Entry: return 1;
    case Hit::ReadOnly: return RaiseReadOnly(L, -1);
    case Hit::None: break;
  }
  if constexpr (miss == Miss::NoMethod) {
    return RaiseMissing(L, cls, "field or method");
  } else if constexpr (miss == Miss::NoProperty) {
    return RaiseMissing(L, cls, "field or property");
  }
  StackCheck check(L, 1 - lua_gettop(L));
  lua_settop(L, 3);
  lua_rawset(L, 1);
  return 0;
}

}  // namespace

namespace detail {

bool PushRegisteredTable(lua_State* L, const ClassInfo& info) {
  lua_pushlightuserdata(L, const_cast<ClassInfo*>(&info));
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (lua_istable(L, -1)) return true;
  lua_pop(L, 1);
  return false;
}

bool PushClassTable(lua_State* L, const ClassInfo& info) {
  if (PushRegisteredTable(L, info)) return true;
  if (!info.autoRegister) return false;
  info.autoRegister(L);
  return PushRegisteredTable(L, info);
}

const char* TableClassName(lua_State* L, int idx) {
  idx = AbsIndex(L, idx);
  lua_pushlightuserdata(L, &kNameKey);
  lua_rawget(L, idx);
  const char* name = lua_tostring(L, -1);
  return name ? name : "?";
}

// Upvalues: 1 the class table, 2 its getters.  Variables are looked up first:
// their names never shadow methods, and a variable read then costs one lookup.
int ObjectIndex(lua_State* L) {
  return Lookup<Access::Get, Miss::NoMethod>(L, lua_upvalueindex(1), lua_upvalueindex(2));
}

// Upvalues: 1 the class table, 2 its setters.
int ObjectNewIndex(lua_State* L) {
  return Lookup<Access::Set, Miss::NoProperty>(L, lua_upvalueindex(1), lua_upvalueindex(2));
}

int ClassIndex(lua_State* L) { return Lookup<Access::Get, Miss::NoMethod>(L, 1, 0); }

// A class table takes new entries as a plain table does.
int ClassNewIndex(lua_State* L) { return Lookup<Access::Set, Miss::Store>(L, 1, 0); }

int BoxGc(lua_State* L) {
  if (ObjectBox* box = ToObjectBox(L, 1)) {
    box->h.magic = 0;
    std::destroy_at(&box->keep);
  }
  return 0;
}

// ---------------------------------------------------------------- enums

// Pushes a new value of the enumeration whose class table is at `cls`, kept in its
// value table at `values` (both absolute indices).
static void NewEnumValue(lua_State* L, int cls, int values, const ClassInfo* info, int64_t value) {
  auto* box = static_cast<EnumBox*>(lua_newuserdata(L, sizeof(EnumBox)));
  *box = EnumBox{{kBoxMagic, BoxKind::Enum, info}, value};
  lua_pushvalue(L, cls);
  lua_setmetatable(L, -2);
  lua_pushnumber(L, static_cast<lua_Number>(value));
  lua_pushvalue(L, -2);
  lua_rawset(L, values);
}

void PushEnum(lua_State* L, const ClassInfo& info, int64_t value) {
  if (!PushRegisteredTable(L, info)) throw LuaException("enumeration " + info.PrintableName() + " is not registered");
  const int cls = lua_gettop(L);
  PushSubTable(L, cls, &kEnumValuesKey);
  lua_pushnumber(L, static_cast<lua_Number>(value));
  lua_rawget(L, -2);
  if (!lua_isnil(L, -1)) {
    lua_replace(L, cls);
    lua_settop(L, cls);
    return;
  }
  lua_pop(L, 1);
  NewEnumValue(L, cls, cls + 1, &info, value);
  lua_replace(L, cls);
  lua_settop(L, cls);
}

int EnumToInt(lua_State* L) {
  EnumBox* box = ToEnumBox(L, 1);
  if (!box) return luaL_argerror(L, 1, lua_pushfstring(L, "enumeration value expected, got %s", luaL_typename(L, 1)));
  lua_pushnumber(L, static_cast<lua_Number>(box->value));
  return 1;
}

int EnumToString(lua_State* L) {
  EnumBox* box = ToEnumBox(L, 1);
  if (!box || !lua_getmetatable(L, 1)) {
    lua_pushliteral(L, "null!!");
    return 1;
  }
  lua_pushlightuserdata(L, &kEnumNamesKey);
  lua_rawget(L, -2);
  if (lua_istable(L, -1)) {
    lua_pushnumber(L, static_cast<lua_Number>(box->value));
    lua_rawget(L, -2);
    if (lua_isstring(L, -1)) return 1;
  }
  char text[24];
  std::snprintf(text, sizeof text, "%lld", static_cast<long long>(box->value));
  lua_pushstring(L, text);
  return 1;
}

int EnumEquals(lua_State* L) {
  EnumBox* a = ToEnumBox(L, 1);
  EnumBox* b = ToEnumBox(L, 2);
  lua_pushboolean(L, a && b && a->h.info == b->h.info && a->value == b->value);
  return 1;
}

}  // namespace detail

// ---------------------------------------------------------------- registrar

namespace {

constexpr int kClassWidth = 3;  // the table, its getters, its setters
constexpr int kEnumWidth = 5;   // and the value and name tables

// The open table registrations go to; LuaException when none is, or when it is
// on another thread's stack.
[[noreturn, gnu::noinline]] void NoTopTable(const BindingState& s, const char* what, std::string_view name) {
  if (s.open.empty()) throw LuaException("no module is open for " + std::string(what) + " " + std::string(name));
  throw LuaException("the open table " + std::string(NameOf(s, s.open.back())) + " is on another thread");
}

inline OpenTable& Top(BindingState& s, lua_State* L, const char* what, std::string_view name) {
  if (s.open.empty() || s.open.back().thread != L) [[unlikely]]
    NoTopTable(s, what, name);
  return s.open.back();
}

// Pushes `prefix`.`name` (or `name` alone), the label of a function.
inline void PushLabel(lua_State* L, std::string_view prefix, std::string_view name) {
  if (prefix.empty()) {
    lua_pushlstring(L, name.data(), name.size());
    return;
  }
  char text[256];
  const size_t size = prefix.size() + 1 + name.size();
  if (size > sizeof text) {
    const std::string joined = Joined(prefix, name);
    lua_pushlstring(L, joined.data(), joined.size());
    return;
  }
  std::memcpy(text, prefix.data(), prefix.size());
  text[prefix.size()] = '.';
  std::memcpy(text + prefix.size() + 1, name.data(), name.size());
  lua_pushlstring(L, text, size);
}

}  // namespace

Registrar::Registrar(LuaState& state) : L_(state.L()) {
  if (!L_) throw LuaException("cannot register into a closed Lua state");
}

Registrar::Registrar(lua_State* L) : L_(L) {}

BindingState& Registrar::Find() {
  s_ = &StateOf(L_);
  return *s_;
}

void Registrar::PushOpen() {
  StackCheck check(L_, +1);
  BindingState& s = S();
  if (s.open.empty()) throw LuaException("no module is open");
  lua_pushvalue(L_, Top(s, L_, "the table", "").index);
}

void Registrar::BeginModule(std::string_view name) {
  StackCheck check(L_, +1);
  BindingState& s = S();
  lua_State* L = L_;
  if (!lua_checkstack(L, 8)) throw LuaException("no Lua stack left for module " + std::string(name));
  if (s.open.empty()) {
    if (!name.empty()) throw LuaException("no module is open for module " + std::string(name));
    s.baseTop = lua_gettop(L);
    s.names.clear();
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    s.open.push_back({static_cast<int>(Kind::Module), nullptr, 0, 0, L, s.baseTop + 1, 1});
    return;
  }
  if (name.empty()) throw LuaException("create table  fail");
  OpenTable& parent = Top(s, L, "module", name);
  const int top = lua_gettop(L);
  lua_pushlstring(L, name.data(), name.size());
  lua_pushvalue(L, -1);
  lua_rawget(L, parent.index);
  if (!lua_isnil(L, -1) && !lua_istable(L, -1)) {
    // A failed tree is abandoned: nothing stays open and the stack is emptied.
    s.open.clear();
    s.names.clear();
    lua_settop(L, s.baseTop);
    throw LuaException("create table " + std::string(name) + " fail");
  }
  const size_t nameAt = s.names.size();
  AppendJoined(s.names, NameOf(s, parent), name);
  OpenTable t{static_cast<int>(Kind::Module), nullptr, nameAt, s.names.size() - nameAt, L, top + 1, 1};
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    t.sizes = &SizesOf(std::string_view(s.names).substr(nameAt));
    NewTable(L, *t.sizes, t.sizes->table, 16);
    lua_pushvalue(L, -2);
    lua_pushvalue(L, -2);
    lua_rawset(L, parent.index);
    ++parent.entries;
  } else {
    // A class table opened as a module: what it gets here counts for its size.
    lua_pushlightuserdata(L, &kInfoKey);
    lua_rawget(L, -2);
    t.info = static_cast<const ClassInfo*>(lua_touserdata(L, -1));
    t.reopened = t.info != nullptr;
    lua_pop(L, 1);
  }
  lua_replace(L, top + 1);
  s.open.push_back(t);
}

void Registrar::EndModule() { Close(Kind::Module, "EndModule"); }
void Registrar::EndClass() { Close(Kind::Class, "EndClass"); }
void Registrar::EndEnum() { Close(Kind::Enum, "EndEnum"); }
void Registrar::EndStaticLib() { Close(Kind::StaticLib, "EndStaticLib"); }

void Registrar::Close(Kind kind, const char* what) {
  BindingState& s = S();
  if (s.open.empty()) throw LuaException(std::string(what) + ": nothing is open");
  const OpenTable& t = s.open.back();
  StackCheck check(L_, -t.width);
  const Kind open = static_cast<Kind>(t.kind);
  const bool classLike = open == Kind::Class || open == Kind::Value;
  if (open != kind && !(kind == Kind::Class && classLike))
    throw LuaException(std::string(what) + " does not match the open table " + std::string(NameOf(s, t)));
  if (t.thread != L_ || lua_gettop(L_) < t.index + t.width - 1)
    throw LuaException(std::string(what) + ": the open table " + std::string(NameOf(s, t)) + " left the stack");
  // The first table made for a descriptor tells the sizes of the later ones.
  if (t.sizes && !t.sizes->counted.load(std::memory_order_relaxed) &&
      !t.sizes->counted.exchange(true, std::memory_order_relaxed)) {
    t.sizes->table.set({0, t.entries});
    t.sizes->getters.set({0, t.getters});
    t.sizes->setters.set({0, t.setters});
    t.sizes->enumValues.set({0, t.values});
    t.sizes->enumNames.set({0, t.values});
  } else if (t.reopened && !t.info->sizes.reopened.load(std::memory_order_relaxed) &&
             !t.info->sizes.reopened.exchange(true, std::memory_order_relaxed)) {
    TableSize::Parts p = t.info->sizes.table.get();
    p.hash += t.entries;
    t.info->sizes.table.set(p);
  }
  // What a caller left above the open table stays.
  if (lua_gettop(L_) == t.index + t.width - 1) {
    lua_settop(L_, t.index - 1);
  } else {
    for (int i = 0; i < t.width; ++i) lua_remove(L_, t.index);
  }
  s.names.resize(t.nameAt);
  s.open.pop_back();
}

void Registrar::OpenClass(const ClassInfo* info, const ClassInfo* base, std::string_view name, std::string_view ns,
                          Kind kind, bool inModule) {
  const int width = kind == Kind::Enum ? kEnumWidth : kClassWidth;
  StackCheck check(L_, width);
  BindingState& s = S();
  lua_State* L = L_;
  if (inModule && s.open.empty()) throw LuaException("no module is open for class " + Joined(ns, name));
  if (!lua_checkstack(L, 12)) throw LuaException("no Lua stack left for class " + Joined(ns, name));
  OpenTable* parent = inModule ? &Top(s, L, "class", name) : nullptr;
  const int cls = check.expected() - width + 1;
  const size_t nameAt = s.names.size();
  AppendJoined(s.names, ns, name);
  OpenTable t{static_cast<int>(kind), info, nameAt, s.names.size() - nameAt, L, cls, width};
  const std::string_view fullName = std::string_view(s.names).substr(nameAt);

  // The table: registered before (another Register in this state), reserved as
  // someone's base, or new.
  bool fresh = false;  // made here: it has no getters or setters yet
  if (info) {
    if (!s.registered.contains(info) || !PushRegisteredTable(L, *info)) {
      fresh = !TakeReserved(L, s, info);
      if (fresh) NewTable(L, info->sizes, info->sizes.table, 16);
      t.sizes = &info->sizes;  // a reserved table is as empty as a new one
      lua_pushlightuserdata(L, const_cast<ClassInfo*>(info));
      lua_pushvalue(L, cls);
      lua_rawset(L, LUA_REGISTRYINDEX);
      s.registered.insert(info);
    }
  }

  // Entries made by others under this name in the module stay.
  if (parent) {
    lua_pushlstring(L, name.data(), name.size());
    lua_pushvalue(L, -1);
    lua_rawget(L, parent->index);
    const int there = lua_type(L, -1);
    if (!info) {
      // A static library opens the table that is there.
      if (there != LUA_TTABLE) {
        lua_pop(L, 1);
        t.sizes = &SizesOf(fullName);
        NewTable(L, *t.sizes, t.sizes->table, 16);
        fresh = true;
      }
      lua_insert(L, cls);
    } else {
      if (there == LUA_TTABLE && !lua_rawequal(L, -1, cls) && !IsClassTable(L, -1)) t.entries += MergeInto(L, -1, cls);
      lua_pop(L, 1);
    }
    // stack: cls, name
    lua_pushvalue(L, cls);
    lua_rawset(L, parent->index);
    if (there == LUA_TNIL) ++parent->entries;
  } else if (!info) {
    lua_createtable(L, 0, 8);
  }

  lua_pushlightuserdata(L, &kNameKey);
  lua_pushlstring(L, fullName.data(), fullName.size());
  lua_rawset(L, cls);
  ++t.entries;
  if (info) {
    lua_pushlightuserdata(L, &kInfoKey);
    lua_pushlightuserdata(L, const_cast<ClassInfo*>(info));
    lua_rawset(L, cls);
    ++t.entries;
  }
  PushClassMeta(L, s);
  lua_setmetatable(L, cls);
  const int getters = cls + 1, setters = cls + 2;
  if (fresh) {
    PushNewSubTable(L, cls, &kGettersKey, *t.sizes, t.sizes->getters, 4);
    PushNewSubTable(L, cls, &kSettersKey, *t.sizes, t.sizes->setters, 4);
  } else {
    PushSubTable(L, cls, &kGettersKey, t.sizes ? &t.sizes->getters : nullptr);
    PushSubTable(L, cls, &kSettersKey, t.sizes ? &t.sizes->setters : nullptr);
  }
  t.entries += 2;
  if (kind != Kind::StaticLib) {
    PushName(L, s, kIndexName);
    lua_pushvalue(L, cls);
    lua_pushvalue(L, getters);
    lua_pushcclosure(L, ObjectIndex, 2);
    lua_rawset(L, cls);
    ++t.entries;
    if (kind != Kind::Value) {
      PushName(L, s, kNewIndexName);
      lua_pushvalue(L, cls);
      lua_pushvalue(L, setters);
      lua_pushcclosure(L, ObjectNewIndex, 2);
      lua_rawset(L, cls);
      ++t.entries;
    }
  }
  if (kind == Kind::Class) {
    PushName(L, s, kGcName);
    lua_pushcfunction(L, BoxGc);
    lua_rawset(L, cls);
    ++t.entries;
  }
  if (base) {
    lua_pushlightuserdata(L, &kBaseKey);
    PushOrReserve(L, s, base);
    lua_rawset(L, cls);
    ++t.entries;
  }
  if (kind == Kind::Enum) {
    lua_pushnil(L);  // the value and name tables, made with the first value
    lua_pushnil(L);
  }
  s.open.push_back(t);
  if (kind == Kind::Class) AddClassDefaults(info);
}

// Kept when the table has its own (a class opened again).
void Registrar::AddClassDefaults(const ClassInfo* info) {
  PushOpen();
  lua_pushliteral(L_, "__tostring");
  lua_rawget(L_, -2);
  const bool text = lua_isnil(L_, -1);
  lua_pushliteral(L_, "__eq");
  lua_rawget(L_, -3);
  const bool eq = lua_isnil(L_, -1) && info && info->asLive;
  lua_pop(L_, 3);
  if (text) RegFunction("__tostring", ObjectToString);
  if (eq) RegFunction("__eq", EngineObjectEquals);
}

void Registrar::BeginStaticLib(std::string_view name, std::string_view ns) {
  OpenClass(nullptr, nullptr, name, ns, Kind::StaticLib, true);
}

void Registrar::AddEnumFunctions(Entry intToEnum) {
  RegFunction("IntToEnum", intToEnum);
  RegFunction("ToInt", Guarded<&EnumToInt>);
  RegFunction("__tostring", Guarded<&EnumToString>);
  RegFunction("__eq", Guarded<&EnumEquals>);
}

void Registrar::AddEnumValue(const ClassInfo* info, std::string_view name, int64_t value) {
  StackCheck check(L_);
  BindingState& s = S();
  if (s.open.empty() || static_cast<Kind>(s.open.back().kind) != Kind::Enum || s.open.back().info != info)
    throw LuaException("enumeration value " + std::string(name) + ": its enumeration is not the open table");
  lua_State* L = L_;
  OpenTable& t = Top(s, L, "enumeration value", name);
  const int cls = t.index, values = cls + 3, names = cls + 4;
  if (!t.enumTables) {
    PushSubTable(L, cls, &kEnumValuesKey, &info->sizes.enumValues);
    lua_replace(L, values);
    PushSubTable(L, cls, &kEnumNamesKey, &info->sizes.enumNames);
    lua_replace(L, names);
    t.enumTables = true;
  }
  lua_pushnumber(L, static_cast<lua_Number>(value));
  lua_rawget(L, values);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    NewEnumValue(L, cls, values, info, value);
    ++t.values;
  }
  // stack: the value
  lua_pushlstring(L, name.data(), name.size());
  lua_pushvalue(L, -1);
  lua_pushvalue(L, -3);
  lua_rawset(L, cls);
  ++t.entries;
  lua_pushnumber(L, static_cast<lua_Number>(value));
  lua_insert(L, -2);
  lua_rawset(L, names);
  lua_pop(L, 1);
}

void Registrar::RegFunction(std::string_view name, Entry entry) {
  const lua_CFunction fn = entry;
  StackCheck check(L_);
  BindingState& s = S();
  lua_State* L = L_;
  OpenTable& t = Top(s, L, "function", name);
  PushMemberName(L, s, name);
  // Objects of different classes compare through __eq only when both tables
  // hold the same function value: one closure per state and function.
  if (name == "__eq") {
    auto it = std::find_if(s.shared.begin(), s.shared.end(), [fn](const auto& e) { return e.first == fn; });
    if (it != s.shared.end()) {
      PushRef(L, it->second);
    } else {
      PushLabel(L, NameOf(s, t), name);
      lua_pushcclosure(L, fn, 1);
      lua_pushvalue(L, -1);
      s.shared.emplace_back(fn, luaL_ref(L, LUA_REGISTRYINDEX));
    }
  } else {
    PushLabel(L, NameOf(s, t), name);
    lua_pushcclosure(L, fn, 1);
  }
  lua_rawset(L, t.index);
  ++t.entries;
}

void Registrar::RegVar(std::string_view name, Entry getEntry, Entry setEntry) {
  const lua_CFunction get = getEntry, set = setEntry;
  StackCheck check(L_);
  BindingState& s = S();
  lua_State* L = L_;
  if (s.open.empty() || static_cast<Kind>(s.open.back().kind) == Kind::Module)
    throw LuaException("variable " + std::string(name) + ": no class is open");
  OpenTable& t = Top(s, L, "variable", name);
  lua_pushlstring(L, name.data(), name.size());
  lua_pushvalue(L, -1);
  lua_pushcfunction(L, get);
  lua_rawset(L, t.index + 1);
  if (set) {
    lua_pushcfunction(L, set);
  } else {
    lua_pushboolean(L, 0);  // read-only
  }
  lua_rawset(L, t.index + 2);
  ++t.getters;
  ++t.setters;
}

}  // namespace kvl::lua
