/*
 * Drives a TcpSocket against real loopback connections: connecting, sending, receiving, losing the
 * peer, closing, and the errors each of these gives. Peer plays the other end with plain system
 * calls on a SilentListener. ConnectAndWait turns the completion callback into a returned error
 * code, and WaitAvailable polls until bytes have arrived. A test first connects and only then lets
 * the peer accept, which works because the system completes the handshake for a listening port by
 * itself. The last tests cover address families and the names given to error codes.
 */
#include "platform/base/TcpSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <asio.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "support/SilentListener.h"

namespace kvl::base {
namespace {

using Family = TcpSocket::Family;
constexpr int kWaitMs = 20000;  // bound of every wait; never reached when things work

// A loopback peer: listens on a free port and accepts one connection on request.
class Peer {
 public:
  Peer() = default;
  ~Peer() {
    if (conn_ >= 0) ::close(conn_);
  }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  int port() const { return listen_.port(); }
  // Closes the listener: connects to the port are refused from then on.
  void StopListening() { listen_.Close(); }
  // Returns void because ASSERT_GE leaves the function with a bare return. The wait is bounded, so
  // a connection that never comes fails the test instead of hanging it.
  void Accept() {
    conn_ = listen_.Accept(kWaitMs);
    ASSERT_GE(conn_, 0);
  }
  void Send(const std::string& text) { ASSERT_EQ(::send(conn_, text.data(), text.size(), 0), ssize_t(text.size())); }
  // TCP may split the text, so this reads on until it has `n` bytes and never takes more than
  // that. On a timeout, a hang-up or an error it returns what it has, and the caller's comparison
  // shows the shortfall.
  std::string Receive(std::size_t n) {
    std::string out;
    while (out.size() < n) {
      pollfd readable{conn_, POLLIN, 0};
      if (::poll(&readable, 1, kWaitMs) != 1) break;
      char buf[256];
      const ssize_t got = ::recv(conn_, buf, std::min(sizeof buf, n - out.size()), 0);
      if (got <= 0) break;
      out.append(buf, static_cast<std::size_t>(got));
    }
    return out;
  }
  void Hangup() {
    ::close(conn_);
    // Keeps the destructor from closing the same number again, which by then may belong to another
    // descriptor.
    conn_ = -1;
  }

 private:
  kvl::test::SilentListener listen_;
  int conn_ = -1;
};

// Connects and waits for the completion, which must come exactly once.
std::error_code ConnectAndWait(TcpSocket& socket, const std::string& host, int port) {
  // The callback shares ownership of the counter and the promise, so a completion that comes after
  // this function has returned still finds them alive.
  auto calls = std::make_shared<int>(0);
  auto done = std::make_shared<std::promise<std::error_code>>();
  std::future<std::error_code> result = done->get_future();
  socket.BeginConnect(host, port, [calls, done](std::error_code ec) {
    // Only the first call may set the promise, since a second set_value would throw. Further calls
    // are just counted, for the check below.
    if (++*calls == 1) done->set_value(ec);
  });
  EXPECT_EQ(result.wait_for(std::chrono::milliseconds(kWaitMs)), std::future_status::ready);
  const std::error_code ec = result.get();
  EXPECT_EQ(*calls, 1);
  return ec;
}

// Waits until `n` bytes can be received (or the wait bound passes).
std::size_t WaitAvailable(TcpSocket& socket, std::size_t n) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
  std::size_t got = 0;
  while ((got = socket.Available()) < n && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return got;
}

TEST(TcpSocketTest, ExchangesBytesWithAPeerUntilThePeerHangsUp) {
  Peer peer;
  auto socket = TcpSocket::Open(Family::V4);
  EXPECT_FALSE(ConnectAndWait(*socket, "127.0.0.1", peer.port()));
  peer.Accept();
  EXPECT_TRUE(socket->Connected());

  const std::string hello = "hello, peer";
  const TcpSocket::SendResult sent =
      socket->Send({reinterpret_cast<const std::uint8_t*>(hello.data()), hello.size()});
  EXPECT_FALSE(sent.error);
  EXPECT_EQ(sent.sent, hello.size());
  EXPECT_EQ(peer.Receive(hello.size()), hello);

  peer.Send("world");
  ASSERT_EQ(WaitAvailable(*socket, 5), 5u);
  std::vector<std::uint8_t> in(5);
  socket->Receive(in.data(), in.size());
  EXPECT_EQ(std::string(in.begin(), in.end()), "world");
  EXPECT_EQ(socket->Available(), 0u);

  // A peer that has gone: sending fails (never with a signal) and the socket is lost.
  peer.Hangup();
  const std::vector<std::uint8_t> more(64 * 1024, 7);
  TcpSocket::SendResult r;
  // The first sends after the hang-up can still succeed, because the system merely buffers the
  // bytes until the peer's reset arrives. The loop therefore repeats 64 KiB blocks until an error
  // shows, at most 1000 times or 62.5 MiB.
  for (int i = 0; i < 1000 && !r.error; ++i) r = socket->Send(more);
  ASSERT_TRUE(r.error);
  EXPECT_FALSE(socket->Connected());
  // A lost connection is not a closed socket: Connected turns false, but IsClosed does so only
  // after Close.
  EXPECT_FALSE(socket->IsClosed());
  const std::string name = TcpSocket::ErrorName(r.error);
  // Which of the two comes up depends on whether a send meets the reset itself or follows it.
  EXPECT_TRUE(name == "ConnectionReset" || name == "Shutdown") << name;
  EXPECT_THROW(socket->Receive(in.data(), 1), std::system_error);
}

TEST(TcpSocketTest, AFailedConnectReportsItsErrorAndTheSocketCanConnectAgain) {
  Peer peer;
  const int port = peer.port();
  peer.StopListening();
  auto socket = TcpSocket::Open(Family::V4);
  const std::error_code refused = ConnectAndWait(*socket, "127.0.0.1", port);
  ASSERT_TRUE(refused);
  EXPECT_EQ(TcpSocket::ErrorName(refused), "ConnectionRefused");
  EXPECT_FALSE(socket->Connected());

  Peer again;
  // The same socket object is used again after its refusal, this time with a name that has to be
  // resolved first.
  EXPECT_FALSE(ConnectAndWait(*socket, "localhost", again.port()));
  again.Accept();
  EXPECT_TRUE(socket->Connected());
  socket->Close();
  EXPECT_TRUE(socket->IsClosed());
  EXPECT_FALSE(socket->Connected());
  // Send hands its error back in the result instead of throwing, even on a closed socket.
  EXPECT_EQ(TcpSocket::ErrorName(socket->Send(std::vector<std::uint8_t>{1}).error), "NotConnected");
}

TEST(TcpSocketTest, ConnectsThatCannotBeginThrowAndStartNothing) {
  Peer peer;
  // `setUp` may be empty, and the socket is then used as opened. `expected` judges the exception
  // that BeginConnect must throw.
  struct Case {
    const char* what;
    std::function<void(TcpSocket&)> setUp;
    std::string host;
    int port;
    std::function<bool(const std::exception&)> expected;
  };
  auto isCode = [](std::errc code) {
    return [code](const std::exception& e) {
      auto* s = dynamic_cast<const std::system_error*>(&e);
      return s && s->code().value() == static_cast<int>(code);  // the system's error number
    };
  };
  // The argument only carries a type. It is a null pointer that is never dereferenced, and the
  // inner lambda uses its type for the cast.
  auto isType = [](auto* typed) {
    return [](const std::exception& e) { return dynamic_cast<decltype(typed)>(&e) != nullptr; };
  };
  const std::vector<Case> cases = {
      {"no host", {}, "", peer.port(), isType(static_cast<const std::invalid_argument*>(nullptr))},
      {"port 0", {}, "127.0.0.1", 0, isType(static_cast<const std::out_of_range*>(nullptr))},
      {"port 65536", {}, "127.0.0.1", 65536, isType(static_cast<const std::out_of_range*>(nullptr))},
      {"an IPv6 address for an IPv4 socket", {}, "::1", peer.port(), isCode(std::errc::address_family_not_supported)},
      {"closed", [](TcpSocket& s) { s.Close(); }, "127.0.0.1", peer.port(), isCode(std::errc::bad_file_descriptor)},
      {"connected", [&](TcpSocket& s) { ASSERT_FALSE(ConnectAndWait(s, "127.0.0.1", peer.port())); }, "127.0.0.1",
       peer.port(), isCode(std::errc::already_connected)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto socket = TcpSocket::Open(Family::V4);
    if (c.setUp) c.setUp(*socket);
    // True only for the "connected" case, where the refused second connect must leave the existing
    // connection alone.
    const bool wasConnected = socket->Connected();
    bool called = false;
    try {
      socket->BeginConnect(c.host, c.port, [&](std::error_code) { called = true; });
      ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
      EXPECT_TRUE(c.expected(e)) << e.what();
    }
    EXPECT_EQ(socket->Connected(), wasConnected);
    EXPECT_FALSE(called);
  }
}

TEST(TcpSocketTest, AnIpv6SocketReachesIpv4PeersThroughMappedAddresses) {
  std::shared_ptr<TcpSocket> socket;
  // Only opening the socket is inside the try, so a machine without IPv6 skips the test while any
  // later failure still counts.
  try {
    socket = TcpSocket::Open(Family::V6);
  } catch (const std::system_error&) {
    GTEST_SKIP() << "no IPv6 on this machine";
  }
  Peer peer;
  EXPECT_EQ(socket->AddressFamily(), Family::V6);
  EXPECT_FALSE(ConnectAndWait(*socket, "127.0.0.1", peer.port()));
  peer.Accept();
  EXPECT_TRUE(socket->Connected());
}

TEST(TcpSocketTest, FirstAddressFamilyOfAddressesAndNames) {
  EXPECT_EQ(TcpSocket::FirstAddressFamily("127.0.0.1"), Family::V4);
  EXPECT_EQ(TcpSocket::FirstAddressFamily("::1"), Family::V6);
  // The .invalid domain is reserved and never resolves.
  EXPECT_THROW(TcpSocket::FirstAddressFamily("no-such-host.invalid"), std::system_error);
}

TEST(TcpSocketTest, ErrorNamesOfSocketErrors) {
  namespace e = asio::error;
  // Two codes share the name "Shutdown", and eof gets the general "SocketError". host_not_found
  // belongs to asio's resolver category, so the number alone does not identify an error.
  const std::pair<std::error_code, const char*> cases[] = {
      {e::connection_reset, "ConnectionReset"},   {e::broken_pipe, "Shutdown"},
      {e::shut_down, "Shutdown"},                 {e::timed_out, "TimedOut"},
      {e::connection_refused, "ConnectionRefused"}, {e::host_unreachable, "HostUnreachable"},
      {e::not_connected, "NotConnected"},         {e::in_progress, "InProgress"},
      {e::bad_descriptor, "NotSocket"},           {e::address_family_not_supported, "AddressFamilyNotSupported"},
      {e::host_not_found, "HostNotFound"},        {e::eof, "SocketError"},
  };
  for (const auto& [code, name] : cases) EXPECT_EQ(TcpSocket::ErrorName(code), name) << code.message();
}

}  // namespace
}  // namespace kvl::base
