#pragma once
// Shared helpers of the binding-layer tests: temporary chunk folders, a
// recording loader, and a state built the way clients build theirs.
#include <lua.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/lua/LuaConst.h"
#include "platform/lua/LuaFileLoader.h"
#include "platform/lua/LuaModules.h"
#include "platform/lua/LuaState.h"
#include "support/TempDir.h"

namespace kvl::lua::test {

inline std::string ChunksDir() { return std::string(KVL_SOURCE_DIR) + "/src/platform/lua/chunks"; }

using ::kvl::test::TempDir;

// Searches the given folders; records every ReadFile and throws for `failName`.
class RecordingLoader : public LuaFileLoader {
 public:
  explicit RecordingLoader(std::vector<std::string> folders, std::vector<std::string>* trace = nullptr)
      : trace_(trace) {
    searchPaths = std::move(folders);
  }
  std::vector<uint8_t> ReadFile(const std::string& fileName) override {
    if (trace_) trace_->push_back("read:" + fileName);
    if (fileName == failName) throw std::runtime_error(failText);
    return LuaFileLoader::ReadFile(fileName);
  }
  std::string failName;
  std::string failText;

 private:
  std::vector<std::string>* trace_;
};

// A state with libraries, extra modules and the given loader; the runtime chunk
// is not run.
inline std::unique_ptr<LuaState> NewState(LuaFileLoader* loader = nullptr) {
  auto state = std::make_unique<LuaState>();
  state->SetLoader(loader);
  state->OpenLibs();
  OpenExtraModules(*state, LuaConst::openLuaSocket);
  return state;
}

// Collects engine log lines of one type while alive.
class LogCapture {
 public:
  explicit LogCapture(engine::LogType type) {
    id_ = engine::Debug::AddLogHook([this, type](const std::string& msg, const std::string&, engine::LogType t) {
      if (t == type) lines.push_back(msg);
    });
  }
  ~LogCapture() { engine::Debug::RemoveLogHook(id_); }
  std::vector<std::string> lines;

 private:
  engine::HookId id_ = 0;
};

// Registers a global C function `name` that appends its string argument to `out`.
inline void RegisterRecorder(LuaState& state, const char* name, std::vector<std::string>* out) {
  lua_State* L = state.L();
  lua_pushlightuserdata(L, out);
  lua_pushcclosure(
      L,
      [](lua_State* l) -> int {
        auto* lines = static_cast<std::vector<std::string>*>(lua_touserdata(l, lua_upvalueindex(1)));
        lines->push_back(luaL_optstring(l, 1, ""));
        return 0;
      },
      1);
  lua_setfield(L, LUA_GLOBALSINDEX, name);
}

}  // namespace kvl::lua::test
