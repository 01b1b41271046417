// GameUtil: file helpers and the free-space check.
#include "core/GameUtilFiles.h"

#include <cxxabi.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <typeinfo>

#include "core/GameUtil.h"
#include "platform/base/Files.h"
#include "platform/engine/Debug.h"

namespace kvl {

namespace fs = std::filesystem;

// ---- file helpers ----

void GameUtil::CreateDirectory(const std::string& path) {
  if (path.empty()) throw ArgumentError("The path is empty.", "path");
  // For "a/b/c.txt" this is "a/b", and so it is for "a/b/" with its trailing slash. A bare file
  // name has no parent, so nothing is created.
  std::string parent = fs::path(path).parent_path().string();
  if (parent.empty() || base::DirExists(parent)) return;
  base::MakeDirs(parent);
}

void GameUtil::DeleteFile(const std::string& path) {
  if (path.empty() || !base::FileExists(path)) return;
  // A link is removed, not the file it points to; a file removed meanwhile is fine.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    throw std::system_error(errno, std::generic_category(), "delete file " + path);
}

// ---- free space ----

namespace gameutil {

namespace {

// Changes ASCII letters only, so multi-byte UTF-8 sequences stay intact and the result does not
// depend on the locale.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string TypeNameOf(const std::exception& e) {
  int status = 0;
  // The demangled name comes from malloc and is freed after copying. On failure it is null, which
  // free accepts, and the mangled name is used instead.
  char* name = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : typeid(e).name();
  std::free(name);
  return out;
}

void LogFailure(const std::exception& e) {
  engine::Debug::Log("CheckFreeSpace failed: " + TypeNameOf(e) + ": " + e.what());
}

}  // namespace

std::string LowerRootOf(std::string_view folder, const std::vector<base::Drive>& drives) {
  return Lower(base::DriveRootOf(folder, drives));
}

bool HasFreeSpace(std::int64_t size, std::string_view root, const std::vector<base::Drive>& drives,
                  const FreeSpaceQuery& freeSpace, const std::string& folder) {
  try {
    std::uint64_t free = 0;
    // Kept apart from the byte count because a full drive may report 0 and must not fall through
    // to the folder query.
    bool matched = false;
    for (const base::Drive& d : drives)
      if (Lower(d.rootPath) == root) {
        free = freeSpace(d.rootPath);
        matched = true;
      }
    if (!matched && !folder.empty() && size >= 0) free = freeSpace(folder);
    // A negative size is settled before the cast, which would turn -1 into the largest unsigned
    // value. The comparison is strict: 100 bytes wanted with exactly 100 free gives false.
    return size < 0 || static_cast<std::uint64_t>(size) < free;
  } catch (const std::exception& e) {
    LogFailure(e);
    return true;
  }
}

}  // namespace gameutil

// HasFreeSpace handles its own failures; the handler here covers listing the drives and finding
// the current folder, which throws if that folder has been deleted.
bool GameUtil::CheckFreeSpace(int size) {
  try {
    std::vector<base::Drive> drives = base::ListDrives();
    const std::string folder = fs::current_path().string();
    return gameutil::HasFreeSpace(size, gameutil::LowerRootOf(folder, drives), drives, base::AvailableFreeSpace, folder);
  } catch (const std::exception& e) {
    gameutil::LogFailure(e);
    return true;
  }
}

}  // namespace kvl
