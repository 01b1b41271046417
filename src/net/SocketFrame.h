#pragma once
// The game server's frame format and the socket-independent half of the game
// connection: cutting frames out of the incoming byte stream and masking
// outgoing messages.
//
// Frame: word 0 (ignored on receipt), word 1 = total length L including the
// 4 header bytes (masked), then L - 4 body bytes whose first word is masked.
// All words are 16-bit little-endian.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "net/QzByteArray.h"

namespace kvl {

struct SocketFrame {
  static constexpr int HeaderSize = 4;
  static constexpr int LengthOffset = 2;
  static constexpr int MaxLength = 30720;      // largest accepted body
  static constexpr int MaxReceive = 32767;     // most bytes taken by one body step
  static constexpr int MaskedSendBytes = 6;    // three words masked on sending
  static constexpr int MaxFrame = 0xFFFF;      // L is one 16-bit word

  // An unmasked frame holding `body`: word 0, L, body.  The buffer has room for
  // the send mask even when the body is shorter than one word.
  static std::shared_ptr<QzByteArray> Build(std::span<const std::uint8_t> body, std::uint16_t word0 = 0);
};

// Where incoming bytes come from: a socket, or memory in tests and the server.
class ByteSource {
 public:
  virtual bool Connected() const = 0;
  // Bytes that can be received now without blocking.
  virtual std::size_t Available() = 0;
  // Receives exactly n bytes, n <= Available(); receive errors throw.
  virtual void Receive(std::uint8_t* dst, std::size_t n) = 0;

 protected:
  ~ByteSource() = default;
};

// Gets each complete body, unmasked, while FrameCodec::Update runs.  The
// buffer is reused for the next frame.
class FrameSink {
 public:
  virtual void OnFrame(QzByteArray& body) = 0;

 protected:
  ~FrameSink() = default;
};

template <class F>
class FrameSinkFn final : public FrameSink {
 public:
  explicit FrameSinkFn(F f) : f_(std::move(f)) {}
  void OnFrame(QzByteArray& body) override { f_(body); }

 private:
  F f_;
};

struct ReadResult {
  enum Code {
    Ok,         // waiting for more bytes; `delivered` frames went to the sink
    Oversize,   // body longer than MaxLength; mMsg holds what was waiting
    BadLength,  // frame length below the header size; the stream is out of step
  };
  Code code = Ok;
  int delivered = 0;
  int bodyLength = 0;  // Oversize, BadLength: the refused header's L - 4
};

class FrameCodec {
 public:
  static constexpr int MaxLength = SocketFrame::MaxLength;

  FrameCodec();  // table from FrameMask::LoadTable(), a 30720-byte receive buffer

  std::uint16_t Mask(int n) const;

  // Masks the first three words of the content with mask(sendIndex) unless the
  // buffer is masked already; stamps mIndex and advances sendIndex.  Throws,
  // changing nothing, when the six bytes lie outside the buffer's array.
  void MaskForSend(QzByteArray& byteArr);

  // Reads what is waiting: finishes a half-read body (and then returns, even
  // when more frames wait), or reads headers while more than 4 bytes wait and
  // delivers every completed body to `sink`.  After Oversize or BadLength the
  // codec reads nothing more until ResetStream.
  ReadResult Update(ByteSource& src, FrameSink& sink);

  void Reset();        // key and both counters to 0
  void ResetStream();  // forget a half-read body and a refused frame
  ReadResult::Code Failure() const { return failure_; }

  std::string OversizeText(int bodyLength) const;  // the disconnect text of an oversize frame
  static std::string BadLengthText(int bodyLength);

  int mMsgLength = 0;
  std::shared_ptr<QzByteArray> mMsg;
  std::array<std::uint8_t, SocketFrame::HeaderSize> bytes{};
  std::uint16_t key = 0;
  int sendIndex = 0;
  int reciveindex = 0;
  std::shared_ptr<std::vector<std::uint16_t>> uppercrctab;

 private:
  void BodyStep(ByteSource& src, FrameSink& sink, ReadResult& r);
  ReadResult Refuse(ByteSource& src, ReadResult::Code code);
  QzByteArray& Msg();

  ReadResult::Code failure_ = ReadResult::Ok;
};

// A byte queue that is a ByteSource: append what arrives, the codec takes it.
class MemorySource final : public ByteSource {
 public:
  void Append(std::span<const std::uint8_t> data);
  bool Connected() const override { return connected; }
  std::size_t Available() override { return data_.size() - head_; }
  void Receive(std::uint8_t* dst, std::size_t n) override;

  bool connected = true;

 private:
  std::vector<std::uint8_t> data_;
  std::size_t head_ = 0;
};

}  // namespace kvl
