#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <system_error>

namespace kvl::base {

// A TCP stream socket of one address family, driven by the process-wide I/O
// thread for connects.  Thread-safe: one internal lock serialises every call on
// the system socket.  States: idle, connecting, connected, failed (the attempt
// did not connect), lost (a send or receive failed), closed (for good).
class TcpSocket : public std::enable_shared_from_this<TcpSocket> {
 public:
  enum class Family { V4, V6 };
  using ConnectDone = std::function<void(std::error_code)>;
  struct SendResult {
    std::size_t sent = 0;
    std::error_code error;
  };

  // Throws std::system_error when the system socket cannot be made.
  static std::shared_ptr<TcpSocket> Open(Family family);
  ~TcpSocket();
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  Family AddressFamily() const { return family_; }
  bool Connected() const;
  bool IsClosed() const;
  // Closes for good; a pending connect completes with an error.
  void Close();
  // Closes only while a connect is pending (its owner is going away).
  void AbandonConnect();

  // Starts connecting to a host name or address; `done` runs once on the I/O
  // thread.  Throws, starting nothing, when no attempt can begin: empty host,
  // port outside 1..65535, an address of the other family, a closed socket, a
  // connect already pending or a live connection.  A failed or lost socket is
  // reopened first.
  void BeginConnect(const std::string& host, int port, ConnectDone done);

  // Bytes that can be received now; receive errors throw std::system_error and
  // mark the socket lost.
  std::size_t Available();
  void Receive(std::uint8_t* dst, std::size_t n);
  // Blocks until every byte is handed to the system or an error occurs (which
  // marks the socket lost).  Never raises SIGPIPE.
  SendResult Send(std::span<const std::uint8_t> data);

  // The socket-error name of `ec` (ConnectionReset, Shutdown, TimedOut, ...).
  static std::string ErrorName(std::error_code ec);
  // The family of the first address `host` resolves to (blocking); none when it
  // resolves to nothing.  Throws std::system_error when it cannot be resolved.
  static std::optional<Family> FirstAddressFamily(const std::string& host);

  struct Impl;

 private:
  TcpSocket(Family family, std::shared_ptr<Impl> impl) : family_(family), impl_(std::move(impl)) {}

  Family family_;
  std::shared_ptr<Impl> impl_;  // shared with pending I/O handlers
};

}  // namespace kvl::base
