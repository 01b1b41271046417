/*
 * Keeps the script folders in one lazily filled slot that the accessors hand out by reference, so
 * callers can assign to them. Reset empties the slot, which ends the life of references taken
 * earlier.
 */
#include "platform/lua/LuaConst.h"

#include <optional>

#include "platform/base/Folders.h"

namespace kvl::lua {

namespace {

struct Folders {
  std::string luaDir;
  std::string runtimeDir;
  std::string luaResDir;
  std::string debuggerDir;
};

std::optional<Folders>& Slot() {
  static std::optional<Folders> folders;
  return folders;
}

Folders& Current() {
  std::optional<Folders>& slot = Slot();
  if (!slot) {
    const std::string data = base::DataPath();
    const std::string res = base::PersistentDataPath() + "/" + LuaConst::osDir + "/Lua";
    // debuggerDir is built from the default res as its own string, so assigning luaResDir later
    // does not move it.
    slot = Folders{data + "/Lua", data + "/" + LuaConst::kRuntimeFolder + "/Lua", res,
                   res + "/" + LuaConst::kDebuggerFolder};
  }
  return *slot;
}

}  // namespace

std::string& LuaConst::luaDir() { return Current().luaDir; }
std::string& LuaConst::runtimeDir() { return Current().runtimeDir; }
std::string& LuaConst::luaResDir() { return Current().luaResDir; }
std::string& LuaConst::debuggerDir() { return Current().debuggerDir; }

void LuaConst::Reset() {
  Slot().reset();
  openLuaSocket = true;
  openLuaDebugger = true;
}

}  // namespace kvl::lua
