#pragma once
// The chunk loader of both Lua states: module file under LuaConst::luaResDir, the
// missing-chunk error, and the script byte shift undone while Config::LuaEncrypt is set.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/lua/LuaFileLoader.h"

namespace kvl {

class LuaResLoader : public lua::LuaFileLoader {
 public:
  LuaResLoader();

  // Chunk bytes of `fileName`; raises "File Not Exists!path:{0}" when there is none.
  std::vector<uint8_t> ReadFile(const std::string& fileName) override;
  std::string FullPathOf(const std::string& fileName) override;

  // Fallbacks behind ReadFile that are never reached, because ReadFile raises: packaged
  // resources (none on this host) and the text listing the searched places.
  std::vector<uint8_t> ReadResourceFile(const std::string& fileName);
  std::string FindFileError(const std::string& fileName);
};

}  // namespace kvl
