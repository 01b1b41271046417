#pragma once
// What every row shares, compiled once: the script constructor and the class
// table's operators (+, -, ==) as one guarded body each, the cached creation of
// adapters, the type test and the push of a row's lasting do-nothing callback.
// A row's own code only hands its operations (RowOps) to these.
#include <lua.hpp>

#include <memory>
#include <string>
#include <typeinfo>

#include "platform/lua/bind/ClassInfo.h"
#include "platform/lua/bind/LuaRef.h"
#include "platform/lua/LuaFunction.h"
#include "script/callbacks/Adapter.h"
#include "script/callbacks/RowOps.h"

namespace kvl::lua {
class Registrar;
}

namespace kvl::delegates {

// The script-callable functions of a row.
enum class RowFunction { Construct, Add, Sub, Eq };

// The whole work of a row's script-callable function `fn`: its shared body, run
// for `row` under the binding layer's guard.
int RunRowFunction(lua_State* L, const RowOps& row, RowFunction fn);

// Fills the class table open in `r` (the row's operators and text form) and ends it.
void EndRowClass(lua::Registrar& r, lua::Entry add, lua::Entry sub, lua::Entry eq);

// An adapter of row `row` (of callback type `type`) for (func, self table):
// cached, the one in the function's state, made by `make` when the state has
// none yet; else a new one.  func is alive.
std::shared_ptr<DelegateAdapter> AdapterFor(bool cached, const std::type_info& type, int row,
                                            const lua::LuaFunction& func, const lua::LuaTable& self, bool withSelf,
                                            MakeAdapter make);

// A script object of exactly `info`'s class at idx.
bool IsObjectOf(lua_State* L, int idx, const lua::ClassInfo& info);
// Pushes an object that lives for the process as `info`'s script object (one per state).
void PushLasting(lua_State* L, const void* p, const lua::ClassInfo& info);

// "Name<A,B>" of a generic callback type from the names of its type arguments
// (a null-terminated list); "Name" without any.
using TypeArgName = std::string (*)();
std::string GenericName(const char* name, const TypeArgName* args);

// Names a row's type; its class table is made on first use in each state.  A
// base-library row also names the plain function of its signature.
void NameRowType(lua::ClassInfo& type, lua::ClassInfo& function, bool baseLibrary, const std::string& name,
                 const char* module, void (*makeClassTable)(lua_State*));

}  // namespace kvl::delegates
