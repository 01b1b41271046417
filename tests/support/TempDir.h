#pragma once
// A fresh folder under the temporary directory, removed with everything in it when
// the owner goes.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace kvl::test {

class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "kvl") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    // Canonical, so that it compares with paths the system reports back.
    path_ = std::filesystem::canonical(pattern).string();
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }
  // Sets a folder's or file's permissions (tests of unwritable folders).
  static void Chmod(const std::filesystem::path& p, std::filesystem::perms perms) {
    std::filesystem::permissions(p, perms, std::filesystem::perm_options::replace);
  }
  // Writes `text` to path()/relative, making folders.
  void Write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path file = std::filesystem::path(path_) / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

 private:
  std::string path_;
};

}  // namespace kvl::test
