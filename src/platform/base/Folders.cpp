/*
 * Keeps two getter pointers in atomics and calls them on request, so each query asks the installed
 * getter afresh; a null getter yields an empty path.
 */
#include "platform/base/Folders.h"

#include <atomic>

namespace kvl::base {

namespace {

using Getter = std::string (*)();

// Constant-initialised, so getters installed while statics are made are kept.
constinit std::atomic<Getter> g_dataPath{nullptr};
constinit std::atomic<Getter> g_persistentDataPath{nullptr};

std::string Read(const std::atomic<Getter>& getter) {
  // Loaded once, so the null test and the call use the same pointer.
  const Getter get = getter.load();
  return get ? get() : std::string();
}

}  // namespace

void SetProgramFolders(ProgramFolders folders) {
  g_dataPath.store(folders.dataPath);
  g_persistentDataPath.store(folders.persistentDataPath);
}

std::string DataPath() { return Read(g_dataPath); }
std::string PersistentDataPath() { return Read(g_persistentDataPath); }

}  // namespace kvl::base
