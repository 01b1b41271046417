#include "Session.h"

#include <cstdio>
#include <string>

#include "GameServer.h"
#include "net/FrameMask.h"

namespace kvl::tools {

namespace {

std::vector<std::uint8_t> Pattern(std::size_t n) {
  std::vector<std::uint8_t> b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 1);
  return b;
}

void Warn(const std::string& text) { std::fprintf(stderr, "kvl-gameserver: %s\n", text.c_str()); }

}  // namespace

Session::Session(asio::ip::tcp::socket socket, GameServer& server)
    : socket_(std::move(socket)), server_(server), opt_(server.Options()) {
  codec_.key = opt_.key;
  codec_.sendIndex = opt_.index;
  codec_.reciveindex = opt_.index;
}

void Session::Start() {
  Greet();
  Read();
}

// What a mode sends as soon as its client is in.
void Session::Greet() {
  switch (opt_.mode) {
    case Mode::Body30720:
      SendFrame(Pattern(30720));
      break;
    case Mode::Body30721:
      SendFrame(Pattern(30721));
      break;
    case Mode::ShortLen: {
      const auto tail = Pattern(8);
      auto f = SocketFrame::Build(tail);
      FrameMask::WriteWord(f->At(SocketFrame::LengthOffset, 2, "shortlen"), 2);
      codec_.MaskForSend(*f);
      auto c = f->Content();
      Queue({c.begin(), c.end()});
      break;
    }
    case Mode::Many:
      for (int i = 0; i < opt_.count; ++i) {
        auto body = QzByteArray::New(64);
        body->WriteInt(i);
        body->WriteUTF("frame " + std::to_string(i));
        SendFrame(body->Content());
      }
      break;
    case Mode::CloseAfter:
    case Mode::Reset:
      if (opt_.count == 0) EndAfterWrites(opt_.mode == Mode::Reset ? Ending::Reset : Ending::Close);
      break;
    default:
      break;
  }
}

void Session::OnFrame(QzByteArray& body) {
  if (ending_ != Ending::None) return;
  switch (opt_.mode) {
    case Mode::Echo:
    case Mode::Split:
    case Mode::Coalesce:
      Reply(body);
      break;
    case Mode::CloseAfter:
    case Mode::Reset:
      EchoThenMaybeEnd(body);
      break;
    case Mode::Demo:
      AnswerDemo(body);
      break;
    default:
      break;  // the push modes ignore what the client sends
  }
}

void Session::Reply(QzByteArray& body) {
  if (opt_.mode != Mode::Coalesce) return SendFrame(body.Content());
  std::vector<std::uint8_t> all;
  for (int i = 0; i < opt_.count; ++i) {
    auto f = MaskedFrame(body.Content());
    all.insert(all.end(), f.begin(), f.end());
  }
  Queue(std::move(all));
}

void Session::EchoThenMaybeEnd(QzByteArray& body) {
  SendFrame(body.Content());
  if (++echoed_ >= opt_.count) EndAfterWrites(opt_.mode == Mode::Reset ? Ending::Reset : Ending::Close);
}

// Demo messages: a 16-bit message id, then its fields.
//   1 text:    UTF text        -> 1, UTF greeting or answer, int ticks (ms since start)
//   2 ping:    int n           -> 2, int n, int ticks
//   other ids                  -> -1, UTF "unknown message <id>"
void Session::AnswerDemo(QzByteArray& body) {
  const int ticks = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - server_.Started())
                                         .count());
  auto reply = QzByteArray::New(4096);
  const int id = body.length() >= 2 ? body.ReadShort() : -1;
  if (id == 1) {
    const std::string text = body.ReadUTF();
    reply->WriteShort(1);
    reply->WriteUTF(text == "hello" ? "Welcome aboard, captain!" : "Unknown order: " + text);
    reply->WriteInt(ticks);
  } else if (id == 2 && body.length() >= 4) {
    reply->WriteShort(2);
    reply->WriteInt(body.ReadInt());
    reply->WriteInt(ticks);
  } else {
    reply->WriteShort(-1);
    reply->WriteUTF("unknown message " + std::to_string(id));
  }
  SendFrame(reply->Content());
}

std::vector<std::uint8_t> Session::MaskedFrame(std::span<const std::uint8_t> body) {
  auto f = SocketFrame::Build(body);
  codec_.MaskForSend(*f);
  auto c = f->Content();
  return {c.begin(), c.end()};
}

void Session::SendFrame(std::span<const std::uint8_t> body) {
  auto bytes = MaskedFrame(body);
  if (opt_.mode != Mode::Split) return Queue(std::move(bytes));
  for (std::uint8_t b : bytes) Queue({b});
}

void Session::Queue(std::vector<std::uint8_t> bytes) {
  out_.push_back(std::move(bytes));
  Write();
}

void Session::EndAfterWrites(Ending how) {
  ending_ = how;
  Write();
}

void Session::Read() {
  socket_.async_read_some(asio::buffer(buf_), [self = shared_from_this()](std::error_code ec, std::size_t n) {
    if (ec) return self->Finish();
    self->in_.Append(std::span(self->buf_.data(), n));
    try {
      while (!self->finished_) {
        ReadResult r = self->codec_.Update(self->in_, *self);
        if (r.code == ReadResult::Oversize) throw std::runtime_error(self->codec_.OversizeText(r.bodyLength));
        if (r.code == ReadResult::BadLength) throw std::runtime_error(FrameCodec::BadLengthText(r.bodyLength));
        if (r.delivered == 0) break;
      }
    } catch (const std::exception& e) {
      Warn(std::string("dropping client: ") + e.what());
      return self->Finish();
    }
    if (!self->finished_) self->Read();
  });
}

void Session::Write() {
  if (writing_ || finished_) return;
  if (out_.empty()) {
    std::error_code ignored;
    if (ending_ == Ending::Reset) {
      socket_.set_option(asio::socket_base::linger(true, 0), ignored);
      Finish();
    } else if (ending_ == Ending::Close) {
      socket_.shutdown(asio::socket_base::shutdown_send, ignored);  // FIN; the read loop sees the client leave
    }
    return;
  }
  writing_ = true;
  asio::async_write(socket_, asio::buffer(out_.front()), [self = shared_from_this()](std::error_code ec, std::size_t) {
    self->writing_ = false;
    if (ec) return self->Finish();
    self->out_.pop_front();
    self->Write();
  });
}

void Session::Finish() {
  if (finished_) return;
  finished_ = true;
  std::error_code ignored;
  socket_.close(ignored);
  server_.SessionEnded();
}

}  // namespace kvl::tools
