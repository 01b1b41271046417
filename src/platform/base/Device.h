#pragma once
// What the machine says about itself.
#include <string>
#include <vector>

namespace kvl::base {

// The machine's network name (the host name); "localhost" when it has none.
std::string DeviceName();

// The files where the system keeps its machine identifier, in the order they are tried.
std::vector<std::string> SystemMachineIdFiles();

// The machine's identifier: the first of `systemFiles` that holds one (blanks and line
// breaks trimmed); else the identifier kept in `keptFile`; else a new random one (32
// hex digits), written there (folders made) so that later runs find the same.  Throws
// std::system_error when a new identifier cannot be kept.
std::string MachineIdentifier(const std::string& keptFile,
                              const std::vector<std::string>& systemFiles = SystemMachineIdFiles());

}  // namespace kvl::base
