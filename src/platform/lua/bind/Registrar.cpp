#include "platform/lua/bind/Registrar.h"

#include <cstdio>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "platform/lua/LuaException.h"
#include "platform/lua/bind/Keys.h"
#include "platform/lua/bind/ScriptObject.h"

namespace kvl::lua {

namespace detail {

char kGettersKey, kSettersKey, kBaseKey, kNameKey, kInfoKey, kEnumValuesKey, kEnumNamesKey;
char kObjectsKey, kReservedKey, kClassMetaKey, kBindingKey, kSharedKey;

}  // namespace detail

using namespace detail;

namespace {

// What a state remembers between Registrar handles: the open tables.
struct OpenTable {
  int ref;
  int kind;
  const ClassInfo* info;
  std::string fullName;  // class full name, or module path
};

struct BindingState {
  std::vector<OpenTable> open;
  int baseTop = 0;  // stack top when the outermost table was opened
};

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
  return *s;
}

void PushRef(lua_State* L, int ref) { lua_rawgeti(L, LUA_REGISTRYINDEX, ref); }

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
void PushClassMeta(lua_State* L) {
  lua_pushlightuserdata(L, &kClassMetaKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (lua_istable(L, -1)) return;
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

// t[key] (light userdata key) of the table at `t`, made on first use; pushed.
void PushSubTable(lua_State* L, int t, char* key) {
  t = AbsIndex(L, t);
  lua_pushlightuserdata(L, key);
  lua_rawget(L, t);
  if (lua_istable(L, -1)) return;
  lua_pop(L, 1);
  lua_newtable(L);
  lua_pushlightuserdata(L, key);
  lua_pushvalue(L, -2);
  lua_rawset(L, t);
}

// The table of `info` in this state: registered, else reserved; made and
// reserved when it was never mentioned.
void PushOrReserve(lua_State* L, const ClassInfo* info) {
  if (PushRegisteredTable(L, *info)) return;
  PushRegistryTable(L, &kReservedKey);
  lua_pushlightuserdata(L, const_cast<ClassInfo*>(info));
  lua_rawget(L, -2);
  if (lua_istable(L, -1)) {
    lua_remove(L, -2);
    return;
  }
  lua_pop(L, 1);
  lua_newtable(L);
  lua_pushlightuserdata(L, const_cast<ClassInfo*>(info));
  lua_pushvalue(L, -2);
  lua_rawset(L, -4);
  lua_remove(L, -2);
}

// Copies the entries of the table at `from` that `to` lacks.
void MergeInto(lua_State* L, int from, int to) {
  from = AbsIndex(L, from);
  to = AbsIndex(L, to);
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
  }
}

bool IsClassTable(lua_State* L, int t) {
  t = AbsIndex(L, t);
  lua_pushlightuserdata(L, &kNameKey);
  lua_rawget(L, t);
  const bool yes = !lua_isnil(L, -1);
  lua_pop(L, 1);
  return yes;
}

void SetField(lua_State* L, int t, std::string_view name) {
  t = AbsIndex(L, t);
  lua_pushlstring(L, name.data(), name.size());
  lua_insert(L, -2);
  lua_rawset(L, t);
}

std::string Joined(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  return std::string(a) + "." + std::string(b);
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

// Looks key (index 2) up from the class table at `level` through its bases:
// a getter is called, a raw entry is pushed (1); -1 when nothing matched.
int IndexFrom(lua_State* L, int level) {
  const int top = lua_gettop(L);
  lua_pushvalue(L, level);
  const int cur = top + 1;
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    lua_pushlightuserdata(L, &kGettersKey);
    lua_rawget(L, cur);
    if (lua_istable(L, -1)) {
      lua_pushvalue(L, 2);
      lua_rawget(L, -2);
      if (lua_iscfunction(L, -1)) {
        lua_CFunction get = lua_tocfunction(L, -1);
        lua_settop(L, 2);
        return get(L);
      }
      lua_pop(L, 1);
    }
    lua_pop(L, 1);
    lua_pushvalue(L, 2);
    lua_rawget(L, cur);
    if (!lua_isnil(L, -1)) return 1;
    lua_pop(L, 1);
    lua_pushlightuserdata(L, &kBaseKey);
    lua_rawget(L, cur);
    if (!lua_istable(L, -1)) break;
    lua_replace(L, cur);
  }
  lua_settop(L, top);
  return -1;
}

// Runs the setter for key (index 2) found in the setters table on top; 0 when
// the top is not a setter entry.  Pops the entry otherwise.
int RunSetter(lua_State* L, int cls, bool* found) {
  *found = true;
  // The setter reads (object, name, value) at 1..3; the entry above stays.
  if (lua_CFunction set = lua_tocfunction(L, -1)) return set(L);
  if (lua_isboolean(L, -1)) return RaiseReadOnly(L, cls);
  lua_pop(L, 1);
  *found = false;
  return 0;
}

// Finds the setter of key (index 2) from the class table at `level` up; -1 when none.
int NewIndexFrom(lua_State* L, int level) {
  const int top = lua_gettop(L);
  lua_pushvalue(L, level);
  const int cur = top + 1;
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    lua_pushlightuserdata(L, &kSettersKey);
    lua_rawget(L, cur);
    if (lua_istable(L, -1)) {
      lua_pushvalue(L, 2);
      lua_rawget(L, -2);
      bool found = false;
      const int r = RunSetter(L, cur, &found);
      if (found) return r;
    }
    lua_pop(L, 1);
    lua_pushlightuserdata(L, &kBaseKey);
    lua_rawget(L, cur);
    if (!lua_istable(L, -1)) break;
    lua_replace(L, cur);
  }
  lua_settop(L, top);
  return -1;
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
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(2));
  // A getter pushes its result on top; what lies below it does not matter.
  if (lua_CFunction get = lua_tocfunction(L, -1)) return get(L);
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(1));
  if (!lua_isnil(L, -1)) return 1;
  lua_pop(L, 1);
  lua_pushlightuserdata(L, &kBaseKey);
  lua_rawget(L, lua_upvalueindex(1));
  if (lua_istable(L, -1)) {
    const int r = IndexFrom(L, lua_gettop(L));
    if (r >= 0) return r;
  }
  return RaiseMissing(L, lua_upvalueindex(1), "field or method");
}

// Upvalues: 1 the class table, 2 its setters.
int ObjectNewIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(2));
  bool found = false;
  const int r = RunSetter(L, lua_upvalueindex(1), &found);
  if (found) return r;
  lua_pushlightuserdata(L, &kBaseKey);
  lua_rawget(L, lua_upvalueindex(1));
  if (lua_istable(L, -1)) {
    const int s = NewIndexFrom(L, lua_gettop(L));
    if (s >= 0) return s;
  }
  return RaiseMissing(L, lua_upvalueindex(1), "field or property");
}

int ClassIndex(lua_State* L) {
  const int r = IndexFrom(L, 1);
  return r >= 0 ? r : RaiseMissing(L, 1, "field or method");
}

int ClassNewIndex(lua_State* L) {
  const int r = NewIndexFrom(L, 1);
  if (r >= 0) return r;
  lua_settop(L, 3);
  lua_rawset(L, 1);
  return 0;
}

int BoxGc(lua_State* L) {
  if (ObjectBox* box = ToObjectBox(L, 1)) {
    box->h.magic = 0;
    std::destroy_at(&box->keep);
  }
  return 0;
}

// ---------------------------------------------------------------- enums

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
  auto* box = static_cast<EnumBox*>(lua_newuserdata(L, sizeof(EnumBox)));
  *box = EnumBox{{kBoxMagic, BoxKind::Enum, &info}, value};
  lua_pushvalue(L, cls);
  lua_setmetatable(L, -2);
  lua_pushnumber(L, static_cast<lua_Number>(value));
  lua_pushvalue(L, -2);
  lua_rawset(L, -4);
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

Registrar::Registrar(LuaState& state) : L_(state.L()) {
  if (!L_) throw LuaException("cannot register into a closed Lua state");
}

Registrar::Registrar(lua_State* L) : L_(L) {}

void Registrar::PushOpen() {
  BindingState& s = StateOf(L_);
  if (s.open.empty()) throw LuaException("no module is open");
  PushRef(L_, s.open.back().ref);
}

void Registrar::BeginModule(std::string_view name) {
  BindingState& s = StateOf(L_);
  if (s.open.empty()) {
    if (!name.empty()) throw LuaException("no module is open for module " + std::string(name));
    s.baseTop = lua_gettop(L_);
    lua_pushvalue(L_, LUA_GLOBALSINDEX);
    s.open.push_back({luaL_ref(L_, LUA_REGISTRYINDEX), static_cast<int>(Kind::Module), nullptr, ""});
    return;
  }
  if (name.empty()) throw LuaException("create table  fail");
  const OpenTable& parent = s.open.back();
  std::string path = Joined(parent.fullName, name);
  PushRef(L_, parent.ref);
  lua_pushlstring(L_, name.data(), name.size());
  lua_rawget(L_, -2);
  if (lua_isnil(L_, -1)) {
    lua_pop(L_, 1);
    lua_newtable(L_);
    lua_pushlstring(L_, name.data(), name.size());
    lua_pushvalue(L_, -2);
    lua_rawset(L_, -4);
  } else if (!lua_istable(L_, -1)) {
    // A failed tree is abandoned: nothing stays open and the stack is emptied.
    for (const OpenTable& t : s.open) luaL_unref(L_, LUA_REGISTRYINDEX, t.ref);
    s.open.clear();
    lua_settop(L_, s.baseTop);
    throw LuaException("create table " + std::string(name) + " fail");
  }
  const int kind = static_cast<int>(Kind::Module);
  s.open.push_back({luaL_ref(L_, LUA_REGISTRYINDEX), kind, nullptr, std::move(path)});
  lua_pop(L_, 1);
}

void Registrar::EndModule() { Close(Kind::Module, "EndModule"); }
void Registrar::EndClass() { Close(Kind::Class, "EndClass"); }
void Registrar::EndEnum() { Close(Kind::Enum, "EndEnum"); }
void Registrar::EndStaticLib() { Close(Kind::StaticLib, "EndStaticLib"); }

void Registrar::Close(Kind kind, const char* what) {
  BindingState& s = StateOf(L_);
  if (s.open.empty()) throw LuaException(std::string(what) + ": nothing is open");
  const Kind open = static_cast<Kind>(s.open.back().kind);
  const bool classLike = open == Kind::Class || open == Kind::Value;
  if (open != kind && !(kind == Kind::Class && classLike))
    throw LuaException(std::string(what) + " does not match the open table " + s.open.back().fullName);
  luaL_unref(L_, LUA_REGISTRYINDEX, s.open.back().ref);
  s.open.pop_back();
}

void Registrar::OpenClass(const ClassInfo* info, const ClassInfo* base, std::string_view name, std::string_view ns,
                          Kind kind, bool inModule) {
  BindingState& s = StateOf(L_);
  const std::string fullName = ns.empty() ? std::string(name) : std::string(ns) + "." + std::string(name);
  if (inModule && s.open.empty()) throw LuaException("no module is open for class " + fullName);
  lua_State* L = L_;
  const int top = lua_gettop(L);

  // The table: registered before (another Register in this state), reserved as
  // someone's base, or new.
  if (info) {
    PushOrReserve(L, info);
    PushRegistryTable(L, &kReservedKey);
    lua_pushlightuserdata(L, const_cast<ClassInfo*>(info));
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    lua_pushlightuserdata(L, const_cast<ClassInfo*>(info));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
  } else {
    lua_newtable(L);
  }
  const int cls = lua_gettop(L);

  // Entries made by others under this name in the module stay.
  if (inModule) {
    PushRef(L, s.open.back().ref);
    lua_pushlstring(L, name.data(), name.size());
    lua_rawget(L, -2);
    if (lua_istable(L, -1) && !lua_rawequal(L, -1, cls)) {
      if (!info) {
        lua_replace(L, cls);  // a static library opens the table that is there
      } else if (!IsClassTable(L, -1)) {
        MergeInto(L, -1, cls);
      }
    }
    lua_settop(L, cls + 1);
    lua_pushvalue(L, cls);
    SetField(L, -2, name);
    lua_pop(L, 1);
  }

  lua_pushstring(L, fullName.c_str());
  lua_pushlightuserdata(L, &kNameKey);
  lua_insert(L, -2);
  lua_rawset(L, cls);
  if (info) {
    lua_pushlightuserdata(L, &kInfoKey);
    lua_pushlightuserdata(L, const_cast<ClassInfo*>(info));
    lua_rawset(L, cls);
  }
  PushClassMeta(L);
  lua_setmetatable(L, cls);
  PushSubTable(L, cls, &kGettersKey);
  PushSubTable(L, cls, &kSettersKey);
  const int getters = cls + 1, setters = cls + 2;
  if (kind != Kind::StaticLib) {
    lua_pushvalue(L, cls);
    lua_pushvalue(L, getters);
    lua_pushcclosure(L, ObjectIndex, 2);
    SetField(L, cls, "__index");
    if (kind != Kind::Value) {
      lua_pushvalue(L, cls);
      lua_pushvalue(L, setters);
      lua_pushcclosure(L, ObjectNewIndex, 2);
      SetField(L, cls, "__newindex");
    }
  }
  if (kind == Kind::Class) {
    lua_pushcfunction(L, BoxGc);
    SetField(L, cls, "__gc");
  }
  if (base) {
    lua_pushlightuserdata(L, &kBaseKey);
    PushOrReserve(L, base);
    lua_rawset(L, cls);
  }
  lua_settop(L, cls);
  const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_settop(L, top);
  s.open.push_back({ref, static_cast<int>(kind), info, fullName});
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
  BindingState& s = StateOf(L_);
  if (s.open.empty() || static_cast<Kind>(s.open.back().kind) != Kind::Enum || s.open.back().info != info)
    throw LuaException("enumeration value " + std::string(name) + ": its enumeration is not the open table");
  lua_State* L = L_;
  const int top = lua_gettop(L);
  PushRef(L, s.open.back().ref);
  const int cls = lua_gettop(L);
  PushEnum(L, *info, value);
  lua_pushvalue(L, -1);
  SetField(L, cls, name);
  PushSubTable(L, cls, &kEnumNamesKey);
  lua_pushnumber(L, static_cast<lua_Number>(value));
  lua_pushlstring(L, name.data(), name.size());
  lua_rawset(L, -3);
  lua_settop(L, top);
}

void Registrar::RegFunction(std::string_view name, Entry entry) {
  const lua_CFunction fn = entry;
  BindingState& s = StateOf(L_);
  if (s.open.empty()) throw LuaException("no module is open for function " + std::string(name));
  lua_State* L = L_;
  const int top = lua_gettop(L);
  PushRef(L, s.open.back().ref);
  const std::string label = Joined(s.open.back().fullName, name);
  // Objects of different classes compare through __eq only when both tables
  // hold the same function value: one closure per state and function.
  const bool shared = name == "__eq";
  if (shared) {
    PushRegistryTable(L, &kSharedKey);
    lua_pushlightuserdata(L, reinterpret_cast<void*>(fn));
    lua_rawget(L, -2);
    if (lua_isnil(L, -1)) {
      lua_pop(L, 1);
      lua_pushstring(L, label.c_str());
      lua_pushcclosure(L, fn, 1);
      lua_pushlightuserdata(L, reinterpret_cast<void*>(fn));
      lua_pushvalue(L, -2);
      lua_rawset(L, -4);
    }
    lua_remove(L, -2);
  } else {
    lua_pushstring(L, label.c_str());
    lua_pushcclosure(L, fn, 1);
  }
  SetField(L, -2, name);
  lua_settop(L, top);
}

void Registrar::RegVar(std::string_view name, Entry getEntry, Entry setEntry) {
  const lua_CFunction get = getEntry, set = setEntry;
  BindingState& s = StateOf(L_);
  const Kind kind = s.open.empty() ? Kind::Module : static_cast<Kind>(s.open.back().kind);
  if (kind == Kind::Module) throw LuaException("variable " + std::string(name) + ": no class is open");
  lua_State* L = L_;
  const int top = lua_gettop(L);
  PushRef(L, s.open.back().ref);
  const int cls = lua_gettop(L);
  PushSubTable(L, cls, &kGettersKey);
  lua_pushcfunction(L, get);
  SetField(L, -2, name);
  PushSubTable(L, cls, &kSettersKey);
  if (set) {
    lua_pushcfunction(L, set);
  } else {
    lua_pushboolean(L, 0);  // read-only
  }
  SetField(L, -2, name);
  lua_settop(L, top);
}

}  // namespace kvl::lua
