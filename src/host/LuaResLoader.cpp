/*
 * Turns a module name into a path, reads the whole file and hands back the chunk's bytes,
 * decrypted when the configuration asks for it. Failures to find or read a file leave as
 * LuaException carrying the path, so callers deal with one exception type. FindFileError builds a
 * separate text of the places where a module could lie.
 */
#include "host/LuaResLoader.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/EncryptUtil.h"
#include "host/Config.h"
#include "platform/base/Files.h"
#include "platform/lua/LuaConst.h"
#include "platform/lua/LuaException.h"

namespace kvl {

namespace {

// "ui/main" becomes "ui/main.lua" and "ui/main.lua" stays as it is. Dots are not turned into
// folders: "ui.main" gives "ui.main.lua".
std::string WithLuaSuffix(const std::string& name) {
  const std::string ext = ".lua";
  if (name.size() >= ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
    return name;
  return name + ext;
}

bool Rooted(const std::string& path) { return !path.empty() && path.front() == '/'; }

// The search resumes behind the inserted text, so a replacement that itself contains `from` is not
// expanded again. `from` must not be empty.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

}  // namespace

LuaResLoader::LuaResLoader() { beZip = false; }

std::string LuaResLoader::FullPathOf(const std::string& fileName) {
  std::string name = WithLuaSuffix(fileName);
  // A rooted name bypasses luaResDir, but it still gets the suffix.
  return Rooted(name) ? name : lua::LuaConst::luaResDir() + "/" + name;
}

std::vector<uint8_t> LuaResLoader::ReadFile(const std::string& fileName) {
  const std::string path = FullPathOf(fileName);
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  // A missing file passes this test and is reported as "File Not Exists" below; other failures,
  // such as a denied folder, keep the system's own message.
  if (ec && ec != std::errc::no_such_file_or_directory)
    throw lua::LuaException("Cannot read chunk " + path + ": " + ec.message());
  // Also rejects a folder whose name happens to end in .lua.
  if (!std::filesystem::is_regular_file(status)) throw lua::LuaException("File Not Exists!path:" + path);
  std::string text;
  try {
    text = base::ReadFile(path);
  } catch (const std::system_error& e) {
    throw lua::LuaException("Cannot read chunk " + path + ": " + e.code().message());
  }
  std::vector<uint8_t> bytes(text.begin(), text.end());
  if (Config::LuaEncrypt) EncryptUtil::Decrypt(bytes, EncryptUtil::ScriptKey());
  return bytes;
}

std::vector<uint8_t> LuaResLoader::ReadResourceFile(const std::string&) { return {}; }

std::string LuaResLoader::FindFileError(const std::string& fileName) {
  if (Rooted(fileName)) return fileName;
  std::string name = fileName;
  // The suffix is cut because the lines below append ".lua" themselves.
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".lua") == 0) name.resize(name.size() - 4);
  std::string text;
  for (const std::string& path : searchPaths) text += "\n\tno file '" + path + "'";
  text += "\n\tno file './Resources/" + name + ".lua'";
  text += "\n\tno file '" + lua::LuaConst::luaResDir() + "/" + name + ".lua'";
  // Done once over the finished text: with name "ui/main", a search path "/x/?.lua" is listed as
  // "/x/ui/main.lua".
  ReplaceAll(text, "?", name);
  return text;
}

}  // namespace kvl
