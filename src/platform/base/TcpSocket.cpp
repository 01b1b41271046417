#include "platform/base/TcpSocket.h"

#include <asio.hpp>

#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

#include "platform/base/Log.h"

namespace kvl::base {

namespace {

using asio::ip::tcp;

// The process-wide I/O thread.  Never destroyed: sockets may outlive static destruction.
struct IoService {
  asio::io_context io;
  asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
  std::thread thread{[this] { Run(); }};

  static IoService& Get() {
    static IoService* service = new IoService;
    return *service;
  }

  void Run() {
    for (;;) {
      try {
        io.run();
        return;
      } catch (const std::exception& e) {
        WriteLog(LogLevel::Error, std::string("socket I/O handler failed: ") + e.what());
      }
    }
  }
};

tcp Protocol(TcpSocket::Family family) { return family == TcpSocket::Family::V6 ? tcp::v6() : tcp::v4(); }

[[noreturn]] void Refuse(asio::error::basic_errors e, const char* what) {
  throw std::system_error(asio::error::make_error_code(e), what);
}

enum class State { Idle, Connecting, Connected, Failed, Lost, Closed };

}  // namespace

struct TcpSocket::Impl : std::enable_shared_from_this<TcpSocket::Impl> {
  explicit Impl(Family f) : family(f), socket(IoService::Get().io), resolver(IoService::Get().io) {}

  // Lock held.
  void OpenSystemSocket() {
    socket.open(Protocol(family));
    // A v6 socket also reaches IPv4 peers through mapped addresses.
    if (family == Family::V6) socket.set_option(asio::ip::v6_only(false));
  }

  // Lock held.  The endpoint of an address literal for this socket's family.
  tcp::endpoint EndpointFor(const asio::ip::address& addr, int port) const {
    const auto p = static_cast<unsigned short>(port);
    if (family == Family::V6 && addr.is_v4())
      return {asio::ip::make_address_v6(asio::ip::v4_mapped, addr.to_v4()), p};
    if (family == Family::V4 && addr.is_v6()) {
      if (!addr.to_v6().is_v4_mapped())
        Refuse(asio::error::address_family_not_supported, "an IPv6 address for an IPv4 socket");
      return {asio::ip::make_address_v4(asio::ip::v4_mapped, addr.to_v6()), p};
    }
    return {addr, p};
  }

  // Lock held.
  void StartConnect(const tcp::endpoint& ep, ConnectDone done) {
    socket.async_connect(ep, [self = shared_from_this(), done = std::move(done)](std::error_code ec) {
      self->Finish(ec, done);
    });
  }

  void Resolved(std::error_code ec, const tcp::resolver::results_type& results, ConnectDone done) {
    if (!ec && results.empty()) ec = asio::error::host_not_found;
    {
      std::lock_guard lock(mutex);
      if (!ec && state != State::Connecting) ec = asio::error::operation_aborted;
      if (!ec) return StartConnect(results.begin()->endpoint(), std::move(done));
    }
    Finish(ec, done);
  }

  void Finish(std::error_code ec, const ConnectDone& done) {
    {
      std::lock_guard lock(mutex);
      if (state == State::Connecting) state = ec ? State::Failed : State::Connected;
    }
    if (done) done(ec);
  }

  // Lock held: a failed receive or send.
  void Lose() {
    if (state == State::Connected) state = State::Lost;
  }

  void Close() {
    std::lock_guard lock(mutex);
    state = State::Closed;
    resolver.cancel();
    std::error_code ignored;
    socket.close(ignored);
  }

  const Family family;
  mutable std::mutex mutex;
  State state = State::Idle;
  tcp::socket socket;
  tcp::resolver resolver;
};

std::shared_ptr<TcpSocket> TcpSocket::Open(Family family) {
  auto impl = std::make_shared<Impl>(family);
  std::lock_guard lock(impl->mutex);
  impl->OpenSystemSocket();
  return std::shared_ptr<TcpSocket>(new TcpSocket(family, impl));
}

TcpSocket::~TcpSocket() { impl_->Close(); }

bool TcpSocket::Connected() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->state == State::Connected;
}

bool TcpSocket::IsClosed() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->state == State::Closed;
}

void TcpSocket::Close() { impl_->Close(); }

void TcpSocket::AbandonConnect() {
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->state != State::Connecting) return;
  }
  impl_->Close();
}

void TcpSocket::BeginConnect(const std::string& host, int port, ConnectDone done) {
  Impl& s = *impl_;
  std::lock_guard lock(s.mutex);
  switch (s.state) {
    case State::Closed: Refuse(asio::error::bad_descriptor, "the socket is closed");
    case State::Connecting: Refuse(asio::error::already_started, "a connect is already pending");
    case State::Connected: Refuse(asio::error::already_connected, "the socket is already connected");
    default: break;
  }
  if (host.empty()) throw std::invalid_argument("no address to connect to");
  if (port < 1 || port > 65535) throw std::out_of_range("port " + std::to_string(port) + " outside 1 to 65535");
  std::error_code notLiteral;
  const asio::ip::address addr = asio::ip::make_address(host, notLiteral);
  const tcp::endpoint ep = notLiteral ? tcp::endpoint() : s.EndpointFor(addr, port);
  if (s.state != State::Idle) {  // a failed attempt or a lost connection: a fresh system socket
    std::error_code ignored;
    s.socket.close(ignored);
    s.OpenSystemSocket();
  }
  s.state = State::Connecting;
  if (!notLiteral) return s.StartConnect(ep, std::move(done));
  const auto flags = s.family == Family::V6 ? tcp::resolver::v4_mapped | tcp::resolver::all_matching
                                            : tcp::resolver::flags();
  s.resolver.async_resolve(Protocol(s.family), host, std::to_string(port), flags,
                           [self = s.shared_from_this(), done = std::move(done)](
                               std::error_code ec, const tcp::resolver::results_type& results) mutable {
                             self->Resolved(ec, results, std::move(done));
                           });
}

std::size_t TcpSocket::Available() {
  std::lock_guard lock(impl_->mutex);
  if (impl_->state != State::Connected) return 0;
  std::error_code ec;
  const std::size_t n = impl_->socket.available(ec);
  if (ec) {
    impl_->Lose();
    throw std::system_error(ec, "receive");
  }
  return n;
}

void TcpSocket::Receive(std::uint8_t* dst, std::size_t n) {
  std::lock_guard lock(impl_->mutex);
  if (impl_->state != State::Connected) Refuse(asio::error::not_connected, "receive");
  std::error_code ec;
  asio::read(impl_->socket, asio::buffer(dst, n), ec);  // n bytes are waiting: returns at once
  if (ec) {
    impl_->Lose();
    throw std::system_error(ec, "receive");
  }
}

TcpSocket::SendResult TcpSocket::Send(std::span<const std::uint8_t> data) {
  std::lock_guard lock(impl_->mutex);
  SendResult r;
  if (impl_->state != State::Connected) {
    r.error = asio::error::not_connected;
    return r;
  }
  // asio sends with MSG_NOSIGNAL (SO_NOSIGPIPE where that is the means): a peer
  // that has gone gives an error, not a signal.
  r.sent = asio::write(impl_->socket, asio::buffer(data.data(), data.size()), r.error);
  if (r.error) impl_->Lose();
  return r;
}

std::string TcpSocket::ErrorName(std::error_code ec) {
  namespace e = asio::error;
  static const std::pair<std::error_code, const char*> kNames[] = {
      {e::connection_reset, "ConnectionReset"},
      {e::connection_aborted, "ConnectionAborted"},
      {e::broken_pipe, "Shutdown"},
      {e::shut_down, "Shutdown"},
      {e::timed_out, "TimedOut"},
      {e::not_connected, "NotConnected"},
      {e::connection_refused, "ConnectionRefused"},
      {e::host_unreachable, "HostUnreachable"},
      {e::network_unreachable, "NetworkUnreachable"},
      {e::network_down, "NetworkDown"},
      {e::network_reset, "NetworkReset"},
      {e::would_block, "WouldBlock"},
      {e::interrupted, "Interrupted"},
      {e::message_size, "MessageSize"},
      {e::no_buffer_space, "NoBufferSpaceAvailable"},
      {e::operation_aborted, "OperationAborted"},
      {e::bad_descriptor, "NotSocket"},
      {e::address_family_not_supported, "AddressFamilyNotSupported"},
      {e::access_denied, "AccessDenied"},
      {e::already_connected, "IsConnected"},
      {e::already_started, "AlreadyInProgress"},
      {e::in_progress, "InProgress"},
      {e::invalid_argument, "InvalidArgument"},
      {e::host_not_found, "HostNotFound"},
  };
  for (const auto& [code, name] : kNames)
    if (ec == code) return name;
  return "SocketError";
}

std::optional<TcpSocket::Family> TcpSocket::FirstAddressFamily(const std::string& host) {
  tcp::resolver resolver(IoService::Get().io);
  auto results = resolver.resolve(host, "");
  if (results.empty()) return std::nullopt;
  return results.begin()->endpoint().address().is_v6() ? Family::V6 : Family::V4;
}

}  // namespace kvl::base
