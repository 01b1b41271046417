#include "host/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/engine/Debug.h"

namespace kvl {

namespace {

std::string Slashes(std::string s) {
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

// Opens and locks one slot; returns the descriptor, or -1 with the reason in `why`.
int TryLock(const std::string& path, std::string& why) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = std::strerror(errno);
    return -1;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    why = errno == EWOULDBLOCK ? "held by another process" : std::strerror(errno);
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::string InstanceLock::Take(const std::string& installDir, const std::string& resPath) {
  std::string result = resPath;
  for (int k = 0; k < kSlots; ++k) {
    if (fd_ >= 0) {
      engine::Debug::Log("resTempFS != null! ");
      return result;
    }
    std::string why;
    int fd = TryLock(Slashes(installDir + "/_Temp" + std::to_string(k)), why);
    if (fd >= 0) {
      fd_ = fd;
      slot_ = k;
      return result;
    }
    engine::Debug::Log("Open resTempFS Fail! " + why);
    result = Slashes(installDir + "/res" + std::to_string(k)) + "/";
  }
  return result;
}

void InstanceLock::ReleaseForTest() {
  if (fd_ >= 0) ::close(fd_);
  ForgetForTest();
}

}  // namespace kvl
