#pragma once
// The program's data folder and persistent-data folder, for the layers below the engine
// (the binding layer's default folders).  The engine installs its own when it is linked
// in; until then, and in programs without it, both are empty.  Thread-safe.
#include <string>

namespace kvl::base {

struct ProgramFolders {
  std::string (*dataPath)() = nullptr;
  std::string (*persistentDataPath)() = nullptr;
};

void SetProgramFolders(ProgramFolders folders);
std::string DataPath();
std::string PersistentDataPath();

}  // namespace kvl::base
