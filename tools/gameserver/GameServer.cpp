#include "GameServer.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include <cstdio>
#include <stdexcept>

#include "Session.h"

namespace kvl::tools {

namespace {

void Warn(const std::string& text) { std::fprintf(stderr, "kvl-gameserver: %s\n", text.c_str()); }

constexpr int kFillerLimit = 8;
constexpr int kFillerWaitMs = 200;

}  // namespace

GameServer::GameServer(asio::io_context& io, const ServerOptions& options)
    : io_(io), options_(options), deadline_(io), signals_(io, SIGINT, SIGTERM) {}

void GameServer::Listen() {
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (TryListen(static_cast<unsigned short>(options_.port))) return;
    if (options_.port != 0) break;
  }
  throw std::runtime_error("cannot listen on port " + std::to_string(options_.port));
}

// False when a picked port turned out taken on ::1, so another one is tried.
bool GameServer::TryListen(unsigned short port) {
  using asio::ip::tcp;
  acceptors_.clear();
  // noaccept keeps a tiny backlog so that it can be filled and later SYNs go unanswered.
  const int backlog = options_.mode == Mode::NoAccept ? 1 : asio::socket_base::max_listen_connections;

  auto v4 = std::make_unique<tcp::acceptor>(io_);
  v4->open(tcp::v4());
  v4->set_option(tcp::acceptor::reuse_address(true));
  std::error_code bound;
  v4->bind({asio::ip::address_v4::loopback(), port}, bound);
  if (!bound) v4->listen(backlog, bound);
  if (bound) throw std::runtime_error("cannot listen on 127.0.0.1 port " + std::to_string(port) + ": " + bound.message());
  port_ = v4->local_endpoint().port();
  acceptors_.push_back(std::move(v4));

  auto v6 = std::make_unique<tcp::acceptor>(io_);
  std::error_code ec;
  v6->open(tcp::v6(), ec);
  if (!ec) v6->set_option(asio::ip::v6_only(true), ec);
  if (!ec) v6->set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) v6->bind({asio::ip::address_v6::loopback(), port_}, ec);
  if (ec == asio::error::address_in_use && port == 0) return false;
  if (!ec) v6->listen(backlog, ec);
  if (ec) {
    Warn("IPv6 loopback unavailable (" + ec.message() + "); serving IPv4 only");
    return true;
  }
  acceptors_.push_back(std::move(v6));
  return true;
}

void GameServer::Start() {
  started_ = std::chrono::steady_clock::now();
  deadline_.expires_after(std::chrono::seconds(options_.maxSeconds));
  deadline_.async_wait([this](std::error_code ec) {
    if (ec) return;
    Warn("time limit reached");
    Stop();
  });
  signals_.async_wait([this](std::error_code ec, int) {
    if (!ec) Stop();
  });
  for (auto& a : acceptors_) {
    if (options_.mode == Mode::NoAccept)
      FillBacklog(*a);
    else
      Accept(*a);
  }
}

void GameServer::Accept(asio::ip::tcp::acceptor& acceptor) {
  acceptor.async_accept([this, &acceptor](std::error_code ec, asio::ip::tcp::socket socket) {
    if (ec) return;
    std::error_code ignored;
    socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    std::make_shared<Session>(std::move(socket), *this)->Start();
    if (options_.clients && ++accepted_ >= options_.clients) {
      for (auto& a : acceptors_) a->close(ignored);
      return;
    }
    Accept(acceptor);
  });
}

// Connects to our own never-accepting listener until its queue is full, so a
// client's connect then waits without an answer, as with an unreachable server.
void GameServer::FillBacklog(asio::ip::tcp::acceptor& acceptor) {
  const auto target = acceptor.local_endpoint();
  for (int i = 0; i < kFillerLimit; ++i) {
    asio::ip::tcp::socket s(io_);
    s.open(target.protocol());
    s.non_blocking(true);
    std::error_code ec;
    // A plain connect: asio's own would wait for the answer that never comes.
    if (::connect(s.native_handle(), target.data(), static_cast<socklen_t>(target.size())) != 0) {
      if (errno != EINPROGRESS) {
        Warn("filling the backlog: " + std::error_code(errno, std::system_category()).message());
        return;
      }
      pollfd p{s.native_handle(), POLLOUT, 0};
      if (::poll(&p, 1, kFillerWaitMs) != 1) return;  // queue full: this SYN goes unanswered
      int err = 0;
      socklen_t len = sizeof err;
      if (::getsockopt(s.native_handle(), SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
      if (err != 0) ec = std::error_code(err, std::system_category());
    }
    if (ec) {
      Warn("filling the backlog: " + ec.message());
      return;
    }
    fillers_.push_back(std::move(s));
  }
  Warn("backlog did not fill; connects may still succeed");
}

void GameServer::SessionEnded() {
  if (options_.clients && ++ended_ >= options_.clients) Stop();
}

void GameServer::Stop() { io_.stop(); }

}  // namespace kvl::tools
