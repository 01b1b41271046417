/*
 * Checks paths, makes folders, and reads or writes whole files through one owned file descriptor.
 * ReadFile and WriteFile open a File, move the bytes and close it explicitly, since the destructor
 * drops close errors. A handle owns its descriptor while fd_ is non-negative; -1 means there is
 * nothing left to close.
 */
#include "platform/base/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

namespace kvl::base {

namespace {
// Any stat failure, such as a missing path or a parent folder that may not be searched, gives
// false rather than an exception.
bool StatIs(const std::string& path, mode_t type) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == type;
}

int OpenFlags(File::Mode mode) {
  // Never write through a link planted at the target's name.
  return mode == File::Mode::Read ? O_RDONLY | O_CLOEXEC
                                  : O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW;
}
}  // namespace

bool FileExists(const std::string& path) { return StatIs(path, S_IFREG); }
bool DirExists(const std::string& path) { return StatIs(path, S_IFDIR); }

void MakeDirs(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) throw std::system_error(ec, "create folder " + path);
}

std::string ReadFile(const std::string& path) {
  File file(path, File::Mode::Read);
  std::string data(static_cast<std::size_t>(file.Size()), '\0');
  // The size is measured once, so if the file has shrunk since, the string is cut to the bytes
  // that arrived.
  data.resize(file.Read(data.data(), data.size()));
  file.Close();
  return data;
}

void WriteFile(const std::string& path, std::string_view data) {
  File file(path, File::Mode::CreateTruncate);
  file.Write(data.data(), data.size());
  file.Close();
}

File::File(const std::string& path, Mode mode) : path_(path) {
  // A signal can interrupt open before it finishes; EINTR therefore means try again, not failure.
  do fd_ = ::open(path.c_str(), OpenFlags(mode), 0666);
  while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) Fail("open");
}

File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

File& File::operator=(File&& other) noexcept {
  // Without this test a self-move would close the very descriptor it is meant to keep.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

std::int64_t File::Size() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) Fail("stat");
  return st.st_size;
}

std::size_t File::Read(void* data, std::size_t size) {
  auto* out = static_cast<char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd_, out + done, size - done);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("read");
    }
    done += static_cast<std::size_t>(n);
  }
  return done;
}

void File::Write(const void* data, std::size_t size) {
  const auto* in = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd_, in, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("write");
    }
    in += n;
    size -= static_cast<std::size_t>(n);
  }
}

void File::Close() {
  if (fd_ < 0) return;
  // fd_ becomes -1 before the result is looked at, so even when Fail throws, the destructor does
  // not close the same number again.
  const int rc = ::close(std::exchange(fd_, -1));
  if (rc != 0 && errno != EINTR) Fail("close");
}

// Takes the reason from errno, so call it directly after the system call that failed.
void File::Fail(const char* what) const {
  throw std::system_error(errno, std::generic_category(), std::string(what) + " " + path_);
}

}  // namespace kvl::base
