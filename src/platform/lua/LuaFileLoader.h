#pragma once
// The chunk loader: every chunk a state requires, the runtime's own start chunk
// included, is read through it.
//
// The chunk searcher (package.loaders, right after the preload searcher) turns
// a module name into a path by replacing every "." with "/", reads it with
// ReadFile and names the chunk "@" + that path, or "@" + FullPathOf(path) while
// LuaConst::openLuaDebugger is set.  A failure thrown by ReadFile reaches the
// caller of require as a Lua error carrying its text; an empty result means
// "not here" and lets require go on to the next searcher.
#include <lua.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace kvl::lua {

class LuaFileLoader {
 public:
  LuaFileLoader();  // becomes the current loader
  virtual ~LuaFileLoader();
  LuaFileLoader(const LuaFileLoader&) = delete;
  LuaFileLoader& operator=(const LuaFileLoader&) = delete;

  // The loader made last and still alive (null when none).  A state whose own
  // loader is set (LuaState::SetLoader) reads through that one instead.
  static LuaFileLoader* Instance();

  // Packed-archive mode; chunks always come through ReadFile here, so it only
  // records the owner's choice.
  bool beZip = false;
  // Folders searched by the default ReadFile, in order; when empty,
  // LuaConst::luaResDir() is searched.
  std::vector<std::string> searchPaths;

  // The bytes of chunk `fileName` (".lua" is appended when missing); empty when
  // no such file exists.  Throws when a file exists but cannot be read.
  virtual std::vector<uint8_t> ReadFile(const std::string& fileName);
  // The full path under which `fileName` would be read (used for chunk names).
  virtual std::string FullPathOf(const std::string& fileName);

 protected:
  // The file that ReadFile would read, or "" when there is none.
  std::string Locate(const std::string& fileName) const;
};

// Puts the chunk searcher into package.loaders of L (package library open) and
// empties package.path and package.cpath.
void InstallChunkSearcher(lua_State* L);

}  // namespace kvl::lua
