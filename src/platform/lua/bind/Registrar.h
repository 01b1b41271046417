#pragma once
// Registration of class tables, enumerations, static libraries and module tables.
//
// A Registrar is a light handle on a state; the stack of open tables lives with
// the state, so each <Class>Wrap::Register makes its own Registrar and registers
// into whatever module the caller opened.  An open table stays on the Lua stack
// until its End*: BeginModule leaves 1 value, BeginClass and BeginStaticLib 3
// (the table, its getters, its setters), BeginEnum 5; each End* takes them off
// again (values a caller left above them stay), Reg* leave the stack as it was.
//
//   Registrar r(state);
//   r.BeginModule("");                       // the global table
//   r.BeginClass<Config>("Config");          // script base: the root object type
//   r.RegFunction("New", Constructors<Config, New<>>);
//   r.RegVar("VersionCode", StaticGetter<&Config::VersionCode>, StaticSetter<&Config::VersionCode>);
//   r.EndClass();
//   r.EndModule();
//
// Entries are guarded functions (Entry): the member shapes, or Guarded<Impl>.
//
// Class tables.  A class table is the metatable of its objects.  Reading a key of
// an object or of the class table looks in its getters, then in the table, then
// the same way up the script-base chain; a miss raises "field or method K does
// not exist in class C".  Writing goes to the setters up the chain; a variable without setter
// raises "field or property K of class C is read-only".  An object takes no other
// keys ("field or property K does not exist in class C"); a class table takes new
// entries as a plain table does.
//
// Script bases may register later than the classes naming them: the base's table
// is reserved at its first mention and filled when the base registers.
//
// Tables are made at the sizes the first registration of the same class, static
// library or module left (recorded process-wide), so later states never resize them.
//
// Getters and setters are called directly by the lookup, without a call frame of
// their own: getter stack (object, name), setter stack (object, name, value); they
// must not use upvalues.  Static ones ignore the object (the class table).
#include <lua.hpp>

#include <string>
#include <string_view>

#include "platform/lua/LuaException.h"
#include "platform/lua/LuaGuard.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/bind/Box.h"
#include "platform/lua/bind/ClassInfo.h"

namespace kvl::lua {

namespace detail {
struct BindingState;
}

class Registrar {
 public:
  explicit Registrar(LuaState& state);
  explicit Registrar(lua_State* L);

  lua_State* L() const { return L_; }

  // Opens the table `name` of the open module, making it when missing; a table
  // there already (a module or a class table) is opened.  "" opens the global
  // table and is only valid with nothing open.  A non-table value of that name:
  // LuaException "create table {name} fail".
  void BeginModule(std::string_view name);
  void EndModule();

  // Opens the class table of T in the open module (LuaException when none is open).
  // Class tables come with __tostring (ObjectToString) and, for engine classes,
  // __eq (EngineObjectEquals) unless they have their own.
  template <class T, class Base = Root>
  void BeginClass(std::string_view name, std::string_view ns = {}) {
    LinkBase<T, Base>();
    Class<T>().SetNames(name, ns);
    OpenClass(&Class<T>(), BaseOf<Base>(), name, ns, Kind::Class, true);
  }
  // A class table reachable only through its objects (arrays, classes made on
  // first use); needs no open module.
  template <class T>
  void BeginHiddenClass(std::string_view name, std::string_view ns = {}) {
    Class<T>().SetNames(name, ns);
    OpenClass(&Class<T>(), nullptr, name, ns, Kind::Class, false);
  }
  // A class whose script form is a plain table with this metatable (vectors):
  // its instances take new fields.  The hidden form needs no open module.
  template <class T>
  void BeginValueClass(std::string_view name, std::string_view ns = {}) {
    Class<T>().SetNames(name, ns);
    OpenClass(&Class<T>(), nullptr, name, ns, Kind::Value, true);
  }
  template <class T>
  void BeginHiddenValueClass(std::string_view name, std::string_view ns = {}) {
    Class<T>().SetNames(name, ns);
    OpenClass(&Class<T>(), nullptr, name, ns, Kind::Value, false);
  }
  void EndClass();

  // An enumeration: its values are script values of the class; IntToEnum, ToInt,
  // __tostring (the value's name) and __eq come with it.
  template <class E>
  void BeginEnum(std::string_view name, std::string_view ns = {});
  template <class E>
  void RegEnumValue(std::string_view name, E value) {
    AddEnumValue(&Class<E>(), name, static_cast<int64_t>(value));
  }
  void EndEnum();

  // A table of static functions and variables (no objects, no constructor).
  void BeginStaticLib(std::string_view name, std::string_view ns = {});
  void EndStaticLib();

  // Adds a function to the open table.  It gets one upvalue, the text
  // "<full class name>.<name>" (or "<module path>.<name>") used by error texts.
  void RegFunction(std::string_view name, Entry fn);
  // Adds a variable to the open class table; no setter: read-only.
  void RegVar(std::string_view name, Entry get, Entry set = nullptr);

  // Pushes the open table (for entries made by hand).
  void PushOpen();

 private:
  enum class Kind { Module, Class, Value, Enum, StaticLib };
  template <class Base>
  static const ClassInfo* BaseOf() {
    if constexpr (std::is_same_v<Base, Root>) {
      return nullptr;
    } else {
      return &Class<Base>();
    }
  }
  void OpenClass(const ClassInfo* info, const ClassInfo* base, std::string_view name, std::string_view ns, Kind kind,
                 bool inModule);
  void AddEnumValue(const ClassInfo* info, std::string_view name, int64_t value);
  void AddEnumFunctions(Entry intToEnum);
  void AddClassDefaults(const ClassInfo* info);
  void Close(Kind kind, const char* what);
  // The state's open tables, looked up once per handle.
  detail::BindingState& S() { return s_ ? *s_ : Find(); }
  detail::BindingState& Find();

  lua_State* L_;
  detail::BindingState* s_ = nullptr;
};

namespace detail {

// Pushes the registered class table of `info`, making it through its
// autoRegister when missing.  False, with nothing pushed, when there is none.
bool PushClassTable(lua_State* L, const ClassInfo& info);
// Pushes the registered table only (no autoRegister); false when none.
bool PushRegisteredTable(lua_State* L, const ClassInfo& info);

// Lookup functions of class tables (see the header comment).
int ObjectIndex(lua_State* L);
int ObjectNewIndex(lua_State* L);
int ClassIndex(lua_State* L);
int ClassNewIndex(lua_State* L);
int BoxGc(lua_State* L);

// The full name stored in the class table at `idx` ("?" when none).
const char* TableClassName(lua_State* L, int idx);

// Enumerations.
void PushEnum(lua_State* L, const ClassInfo& info, int64_t value);
int EnumToInt(lua_State* L);
int EnumToString(lua_State* L);
int EnumEquals(lua_State* L);

}  // namespace detail

}  // namespace kvl::lua
