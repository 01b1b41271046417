#pragma once
// A loopback game server for tests and the sample content: it speaks the
// client's frames with the same mask table and acts out one scripted mode.
// A standard header must come before <asio.hpp>: asio chooses its allocator by
// what the standard library has declared, and every unit has to agree.
#include <chrono>
#include <memory>
#include <vector>

#include <asio.hpp>

#include "ServerOptions.h"

namespace kvl::tools {

class GameServer {
 public:
  GameServer(asio::io_context& io, const ServerOptions& options);

  // Binds 127.0.0.1 and, where the machine has it, ::1 on one port.
  void Listen();
  unsigned short Port() const { return port_; }
  // Starts accepting (or, in noaccept, fills the backlog) and arms the time limit.
  void Start();

  const ServerOptions& Options() const { return options_; }
  std::chrono::steady_clock::time_point Started() const { return started_; }
  void SessionEnded();

 private:
  bool TryListen(unsigned short port);
  void Accept(asio::ip::tcp::acceptor& acceptor);
  void FillBacklog(asio::ip::tcp::acceptor& acceptor);
  void Stop();

  asio::io_context& io_;
  ServerOptions options_;
  std::vector<std::unique_ptr<asio::ip::tcp::acceptor>> acceptors_;
  std::vector<asio::ip::tcp::socket> fillers_;
  asio::steady_timer deadline_;
  asio::signal_set signals_;
  std::chrono::steady_clock::time_point started_;
  unsigned short port_ = 0;
  int accepted_ = 0;
  int ended_ = 0;
};

}  // namespace kvl::tools
