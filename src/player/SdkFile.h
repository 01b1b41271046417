#pragma once
// The player's set-up of the platform stand-ins: where they keep their state across runs
// and, from a `--sdk FILE`, what each of them does (see SdkFile.cpp for the keys).
#include <stdexcept>
#include <string>

namespace kvl::player {

// A file that cannot be used; what() names the file and the fault.
struct SdkFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Keeps the stand-ins' state under `persistentPath`/sdk and, when `sdkFile` is not
// empty, applies it.  Throws SdkFileError for a malformed file or an unknown key.
void SetUpStandIns(const std::string& persistentPath, const std::string& sdkFile);

}  // namespace kvl::player
