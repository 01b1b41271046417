#pragma once
// Static settings of the script side, read when a state is built.  The folder
// defaults come from the program's folders (the engine's paths, platform/base/Folders.h)
// and are computed together on first use; the boot replaces luaResDir later, while
// debuggerDir keeps its first value.
#include <string>

namespace kvl::lua {

struct LuaConst {
  static inline const std::string osDir = "Android";
  static inline bool openLuaSocket = true;
  static inline bool openLuaDebugger = true;

  static std::string& luaDir();       // data path + "/Lua" (editor tooling)
  static std::string& runtimeDir();   // data path + "/" + kRuntimeFolder + "/Lua"
  static std::string& luaResDir();    // persistent data path + "/" + osDir + "/Lua"
  static std::string& debuggerDir();  // default luaResDir + "/" + kDebuggerFolder

  static constexpr const char* kRuntimeFolder = "KvlRuntime";
  static constexpr const char* kDebuggerFolder = "Debugger";

  // Back to the defaults, recomputed on next use (tests).
  static void Reset();
};

}  // namespace kvl::lua
