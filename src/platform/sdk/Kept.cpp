#include "platform/sdk/Kept.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/base/Files.h"
#include "platform/engine/Debug.h"

namespace kvl::sdk {

namespace {

std::mutex& Lock() {
  static std::mutex* m = new std::mutex;  // never destroyed: workers may outlive statics
  return *m;
}

std::string& Folder() {
  static std::string* f = new std::string;
  return *f;
}

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  throw std::system_error(errno, std::generic_category(), what + " " + path);
}

// Makes a rename inside `dir` durable.
void SyncFolder(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void Kept::set_folder(std::string folder) {
  std::lock_guard lock(Lock());
  Folder() = std::move(folder);
}

std::string Kept::folder() {
  std::lock_guard lock(Lock());
  return Folder();
}

std::optional<nlohmann::json> Kept::Read(const std::string& name) {
  std::lock_guard lock(Lock());
  if (Folder().empty()) return std::nullopt;
  const std::string path = Folder() + "/" + name;
  if (!base::FileExists(path)) return std::nullopt;
  try {
    return nlohmann::json::parse(base::ReadFile(path));
  } catch (const std::exception& e) {
    engine::Debug::LogWarning("Kept state " + path + " is unreadable and is ignored: " + e.what());
    return std::nullopt;
  }
}

void Kept::Write(const std::string& name, const nlohmann::json& doc) {
  std::lock_guard lock(Lock());
  if (Folder().empty()) return;
  base::MakeDirs(Folder());
  const std::string path = Folder() + "/" + name;
  const std::string temp = path + ".new";
  const std::string text = doc.dump(2) + "\n";
  {
    base::File f(temp, base::File::Mode::CreateTruncate);
    f.Write(text.data(), text.size());
    if (::fsync(f.fd()) != 0) Fail("fsync", temp);
    f.Close();
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) Fail("rename", temp);
  SyncFolder(Folder());
}

void Kept::Remove(const std::string& name) {
  std::lock_guard lock(Lock());
  if (Folder().empty()) return;
  std::error_code ec;
  std::filesystem::remove(Folder() + "/" + name, ec);
  SyncFolder(Folder());
}

}  // namespace kvl::sdk
