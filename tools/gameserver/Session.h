#pragma once
// One client connection of kvl-gameserver.
#include <array>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include <asio.hpp>  // after a standard header, see GameServer.h

#include "net/SocketFrame.h"
#include "ServerOptions.h"

namespace kvl::tools {

class GameServer;

class Session : public std::enable_shared_from_this<Session>, private FrameSink {
 public:
  Session(asio::ip::tcp::socket socket, GameServer& server);
  void Start();

 private:
  enum class Ending { None, Close, Reset };

  void OnFrame(QzByteArray& body) override;
  void Greet();
  void Reply(QzByteArray& body);
  void AnswerDemo(QzByteArray& body);
  void EchoThenMaybeEnd(QzByteArray& body);

  void SendFrame(std::span<const std::uint8_t> body);
  std::vector<std::uint8_t> MaskedFrame(std::span<const std::uint8_t> body);
  void Queue(std::vector<std::uint8_t> bytes);
  void EndAfterWrites(Ending how);

  void Read();
  void Write();
  void Finish();

  asio::ip::tcp::socket socket_;
  GameServer& server_;
  const ServerOptions& opt_;
  FrameCodec codec_;
  MemorySource in_;
  std::array<std::uint8_t, 16384> buf_{};
  std::deque<std::vector<std::uint8_t>> out_;
  bool writing_ = false;
  bool finished_ = false;
  Ending ending_ = Ending::None;
  int echoed_ = 0;
};

}  // namespace kvl::tools
