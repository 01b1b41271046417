#pragma once
// A loopback TCP listener on a free port that accepts nothing and answers nothing: an
// endpoint that never replies, or a port already taken.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace kvl::test {

class SilentListener {
 public:
  SilentListener() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd_, 4) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      throw std::runtime_error("cannot open a loopback listener");
    port_ = ntohs(address.sin_port);
  }
  ~SilentListener() { Close(); }
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  int port() const { return port_; }
  std::string Port() const { return std::to_string(port_); }
  // True when a connection waits to be accepted, waiting up to `ms` (-1: for ever).
  bool HasPendingConnection(int ms) const {
    pollfd pending{fd_, POLLIN, 0};
    return ::poll(&pending, 1, ms) == 1;
  }
  // Accepts the waiting connection, waiting up to `ms`: its descriptor, -1 when none came.
  int Accept(int ms) const { return HasPendingConnection(ms) ? ::accept(fd_, nullptr, nullptr) : -1; }
  // Closes the listener: connects to the port are refused from then on.
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
  int port_ = 0;
};

}  // namespace kvl::test
