/*
 * Gives Lua scripts the archive operations through thin adapters over ZipUtil. Each adapter takes
 * an optional password, turns nil into an empty string and forwards the other arguments unchanged.
 * Register then binds the adapters under their script names, with default values for trailing
 * arguments a script leaves out. The adapters keep no state between calls.
 */
#include "core/ZipUtilWrap.h"

#include <optional>

#include "core/ZipUtil.h"
#include "platform/base/Callback.h"
#include "platform/lua_engine/Bind.h"

namespace kvl {

namespace {

// The callbacks take nil, a Lua function or a callback object of their type.
using Progress = base::Action<std::int64_t, std::int64_t>;
using Complete = base::Action<>;
using Result = base::Action<const base::Text&>;

// A missing password (nil) means no encryption, as an empty one does.
using Password = std::optional<std::string>;

std::shared_ptr<AsyncArgs> PackFileAsync(const std::string& file, const std::string& zipFile, int packLevel,
                                         const Password& passwd) {
  // ZipUtil takes a plain string, so an absent password has to be replaced here; nil and "" become
  // the same call.
  return ZipUtil::PackFileAsync(file, zipFile, packLevel, passwd.value_or(""));
}
std::shared_ptr<AsyncArgs> PackDirectoryAsync(const std::string& dir, const std::string& zipFile, int packLevel,
                                              const Password& passwd) {
  return ZipUtil::PackDirectoryAsync(dir, zipFile, packLevel, passwd.value_or(""));
}
std::shared_ptr<AsyncArgs> UnpackFileAsync(const std::string& dir, const std::string& zipFile,
                                           const Password& passwd) {
  return ZipUtil::UnpackFileAsync(dir, zipFile, passwd.value_or(""));
}

void PackFile(const std::string& file, const std::string& zipFile, const Progress& progress,
              const Complete& complete, int packLevel, const Password& passwd) {
  ZipUtil::PackFile(file, zipFile, progress, complete, packLevel, passwd.value_or(""));
}

void PackDirectory(const std::string& dir, const std::string& zipFile, const Progress& progress,
                   const Complete& complete, int packLevel, const Password& passwd) {
  ZipUtil::PackDirectory(dir, zipFile, progress, complete, packLevel, passwd.value_or(""));
}

// Unlike the packing calls, whose completion callback takes no argument, this one hands its
// callback a text.
void UnpackFile(const std::string& dir, const std::string& zipFile, const Progress& progress,
                const Result& complete, const Password& passwd) {
  ZipUtil::UnpackFile(dir, zipFile, progress, complete, passwd.value_or(""));
}

// A missing archive lists as nil.
lua::NativeArray<std::string> GetFileList(const std::string& zipFile, const Result& complete,
                                          const Password& passwd) {
  auto names = ZipUtil::GetFileList(zipFile, complete, passwd.value_or(""));
  // Tested before the dereference below, which needs a list to be there.
  if (!names) return {};
  return lua::NativeArray<std::string>::Of(std::move(*names));
}

// Used as a template argument in Register, so it must be a compile-time constant.
constexpr int kLevel = ZipUtil::kDefaultPackLevel;

}  // namespace

void ZipUtilWrap::Register(lua::LuaState& state) {
  using namespace lua;
  Registrar r(state);
  r.BeginClass<ZipUtil>("ZipUtil");
  // The values after the function fill its last parameters in order: a call with just file and
  // zipFile runs with packLevel = kLevel and no password.
  r.RegFunction("PackFileAsync", Overloads<ZipUtil, Fn<&PackFileAsync, kLevel, nullptr>>);
  // The four defaults stand for progress, complete, packLevel and passwd, so their order must
  // follow the adapter's signature. To give a password, a script has to fill the three earlier
  // positions too, with nil for an unused callback.
  r.RegFunction("PackFile", Overloads<ZipUtil, Fn<&PackFile, nullptr, nullptr, kLevel, nullptr>>);
  r.RegFunction("PackDirectoryAsync", Overloads<ZipUtil, Fn<&PackDirectoryAsync, kLevel, nullptr>>);
  r.RegFunction("PackDirectory", Overloads<ZipUtil, Fn<&PackDirectory, nullptr, nullptr, kLevel, nullptr>>);
  r.RegFunction("UnpackFileAsync", Overloads<ZipUtil, Fn<&UnpackFileAsync, nullptr>>);
  r.RegFunction("UnpackFile", Overloads<ZipUtil, Fn<&UnpackFile, nullptr, nullptr, nullptr>>);
  r.RegFunction("GetFileList", Overloads<ZipUtil, Fn<&GetFileList, nullptr, nullptr>>);
  r.RegFunction("New", Constructors<ZipUtil, New<>>);
  r.EndClass();
}

}  // namespace kvl
