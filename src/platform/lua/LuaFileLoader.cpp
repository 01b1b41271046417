/*
 * Finds and reads script chunks for require. Each loader registers itself while alive in a list
 * guarded by a mutex, and the searcher uses the state's own loader or else the newest one. A
 * module name becomes a path, Locate resolves it to a file, and the bytes are compiled into the
 * function that require will run. InstallChunkSearcher must run on a state for any of this to take
 * effect there.
 */
#include "platform/lua/LuaFileLoader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <string_view>

#include "platform/lua/LuaConst.h"
#include "platform/lua/LuaGuard.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/StackCheck.h"

namespace kvl::lua {

namespace {

std::mutex& LoadersMutex() {
  static std::mutex m;
  return m;
}

// Live loaders, oldest first; the last one is current.
std::vector<LuaFileLoader*>& Loaders() {
  static std::vector<LuaFileLoader*> loaders;
  return loaders;
}

// "ui/Main" becomes "ui/Main.lua" and "ui/Main.lua" stays as it is; the comparison is case
// sensitive.
std::string WithLuaSuffix(const std::string& fileName) {
  constexpr std::string_view kSuffix = ".lua";
  if (fileName.size() >= kSuffix.size() &&
      fileName.compare(fileName.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0) {
    return fileName;
  }
  return fileName + std::string(kSuffix);
}

bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  // With the error code overload, a path that cannot be examined counts as no file instead of
  // throwing.
  return std::filesystem::is_regular_file(path, ec);
}

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read chunk file: " + path);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("cannot read chunk file: " + path);
  return bytes;
}

}  // namespace

LuaFileLoader::LuaFileLoader() {
  std::lock_guard<std::mutex> lock(LoadersMutex());
  Loaders().push_back(this);
}

LuaFileLoader::~LuaFileLoader() {
  std::lock_guard<std::mutex> lock(LoadersMutex());
  // Removes by value, so loaders may be destroyed in any order and the newest survivor becomes
  // current again.
  std::erase(Loaders(), this);
}

LuaFileLoader* LuaFileLoader::Instance() {
  std::lock_guard<std::mutex> lock(LoadersMutex());
  // The lock covers only the lookup; the caller must make sure the loader outlives its use of the
  // pointer.
  return Loaders().empty() ? nullptr : Loaders().back();
}

std::string LuaFileLoader::Locate(const std::string& fileName) const {
  const std::string name = WithLuaSuffix(fileName);
  // An absolute name is tried as it stands and does not fall back to the search folders.
  if (std::filesystem::path(name).is_absolute()) return IsRegularFile(name) ? name : std::string();
  // Read on each call, so a luaResDir replaced after the loader was made is still honoured.
  const std::vector<std::string> fallback{LuaConst::luaResDir()};
  for (const std::string& dir : searchPaths.empty() ? fallback : searchPaths) {
    std::string candidate = dir + "/" + name;
    if (IsRegularFile(candidate)) return candidate;
  }
  return {};
}

std::vector<uint8_t> LuaFileLoader::ReadFile(const std::string& fileName) {
  const std::string path = Locate(fileName);
  if (path.empty()) return {};
  return ReadAll(path);
}

std::string LuaFileLoader::FullPathOf(const std::string& fileName) {
  std::string path = Locate(fileName);
  // Without a file the suffixed name itself is returned, so the result is not empty.
  return path.empty() ? WithLuaSuffix(fileName) : path;
}

// ---------------------------------------------------------------- searcher

namespace {

LuaFileLoader* LoaderOf(lua_State* L) {
  LuaState* state = LuaState::From(L);
  if (state && state->loader()) return state->loader();
  return LuaFileLoader::Instance();
}

// package.loaders entry: module name -> loaded chunk, or a "not found" note.
int ChunkSearcherImpl(lua_State* L) {
  size_t len = 0;
  const char* name = luaL_checklstring(L, 1, &len);
  const ReturnCheck check(L, +1);  // the chunk or the note
  std::string path(name, len);
  // "game.ui.Main" becomes "game/ui/Main"; the suffix is left to the loader.
  std::replace(path.begin(), path.end(), '.', '/');

  LuaFileLoader* loader = LoaderOf(L);
  if (!loader) {
    lua_pushfstring(L, "\n\tno chunk loader for '%s'", path.c_str());
    return check.Return(1);
  }
  const std::vector<uint8_t> bytes = loader->ReadFile(path);
  if (bytes.empty()) {
    // Returning a string tells require to try the next searcher; it joins these notes into its own
    // message if none succeeds.
    lua_pushfstring(L, "\n\tno chunk '%s' in the chunk loader", path.c_str());
    return check.Return(1);
  }
  std::string chunkName = "@";
  // Lua takes a chunk name starting with "@" as a file name when it reports errors and positions.
  chunkName += LuaConst::openLuaDebugger ? loader->FullPathOf(path) : path;
  if (luaL_loadbuffer(L, reinterpret_cast<const char*>(bytes.data()), bytes.size(), chunkName.c_str()) != 0) {
    // A chunk that exists but does not compile stops require here instead of passing to the next
    // searcher. The message copies Lua's error text from the stack top before the throw.
    throw std::runtime_error("error loading module '" + std::string(name, len) + "' from chunk '" +
                             chunkName.substr(1) + "':\n\t" + lua_tostring(L, -1));
  }
  return check.Return(1);
}

}  // namespace

void InstallChunkSearcher(lua_State* L) {
  StackCheck check(L);
  lua_getfield(L, LUA_GLOBALSINDEX, "package");
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return;
  }
  lua_pushliteral(L, "");
  lua_setfield(L, -2, "path");
  lua_pushliteral(L, "");
  lua_setfield(L, -2, "cpath");
  lua_getfield(L, -1, "loaders");
  if (lua_istable(L, -1)) {
    const int n = static_cast<int>(lua_objlen(L, -1));
    // Runs from the top down so that no entry is overwritten before it is moved: with four
    // entries, 4 goes to 5, 3 to 4 and 2 to 3, which frees slot 2.
    for (int i = n; i >= 2; --i) {  // shift the path searchers up by one
      lua_rawgeti(L, -1, i);
      lua_rawseti(L, -2, i + 1);
    }
    lua_pushcfunction(L, Guarded<ChunkSearcherImpl>);
    // Slot 1 keeps the preload searcher, so preloaded modules win over chunk files.
    lua_rawseti(L, -2, n >= 1 ? 2 : 1);
  }
  // Drops the loaders value, table or not, and package, leaving the stack as it was found.
  lua_pop(L, 2);
}

}  // namespace kvl::lua
