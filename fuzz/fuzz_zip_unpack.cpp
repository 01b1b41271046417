// Lists and unpacks hostile archives into a fresh folder inside a sandbox folder:
// whatever the archive holds, nothing lands outside the target folder, no link is
// created, and a failure comes back as text or a standard exception.
//
// Input: 1 byte (odd: unpack with a password), then the archive's bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "core/ZipUtil.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Sandbox() {
  static const fs::path root = [] {
    fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path p = base / ("kvl-fuzz-zip-" + std::to_string(::getpid()));
    fs::create_directories(p);
    return p;
  }();
  return root;
}

// Everything in the sandbox but the archive itself lies inside `out`, and no entry
// is a link.
void CheckSandbox(const fs::path& sandbox, const fs::path& archive, const fs::path& out) {
  for (auto it = fs::recursive_directory_iterator(sandbox); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path& p = it->path();
    if (it->is_symlink()) std::abort();
    if (p == archive || p == out || out.string().starts_with(p.string() + "/")) continue;
    auto rel = p.lexically_relative(out);
    if (rel.empty() || *rel.begin() == "..") std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const fs::path& sandbox = Sandbox();
  const fs::path archive = sandbox / "in.zip";
  // Three levels deep, so an entry climbing out lands where the check sees it.
  const fs::path out = sandbox / "a" / "b" / "c" / "out";
  std::error_code ec;
  fs::remove_all(out, ec);
  fs::create_directories(out);
  {
    std::ofstream f(archive, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  const std::string password = data[0] & 1 ? "pw" : "";
  try {
    kvl::ZipUtil::GetFileList(archive.string(), {}, password);
  } catch (const std::exception&) {
  }
  try {
    kvl::ZipUtil::UnpackFile(out.string(), archive.string(), {}, {}, password);
  } catch (const std::exception&) {
  }
  CheckSandbox(sandbox, archive, out);
  return 0;
}
