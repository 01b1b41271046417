/*
 * Cuts frames out of an incoming byte stream and builds and masks outgoing ones. Update turns a
 * header into a count of missing body bytes in mMsgLength; BodyStep fills mMsg until that count is
 * 0, then unmasks the body and hands it to the sink. A body may arrive over several Update calls,
 * so these two fields carry the state between them. Each direction has its own counter, which
 * selects the mask together with key, so a skipped or repeated step would spoil the masks of later
 * frames.
 */
#include "net/SocketFrame.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "net/FrameMask.h"

namespace kvl {

std::shared_ptr<QzByteArray> SocketFrame::Build(std::span<const std::uint8_t> body, std::uint16_t word0) {
  // The limit is 65535 - 4 = 65531 body bytes, since the total must fit the 16-bit length word.
  if (body.size() > static_cast<std::size_t>(MaxFrame - HeaderSize))
    throw std::length_error("SocketFrame: body of " + std::to_string(body.size()) + " bytes does not fit a frame");
  const int total = HeaderSize + static_cast<int>(body.size());
  // A 1-byte body gives a total of 5 but a 6-byte buffer, because MaskForSend touches three words;
  // the length word still says 5.
  auto frame = QzByteArray::New(std::max(total, MaskedSendBytes));
  frame->WriteShort(static_cast<std::int16_t>(word0));
  frame->WriteShort(static_cast<std::int16_t>(static_cast<std::uint16_t>(total)));
  frame->Append(body);
  return frame;
}

FrameCodec::FrameCodec()
    : mMsg(QzByteArray::New(MaxLength)),
      uppercrctab(std::make_shared<std::vector<std::uint16_t>>(FrameMask::LoadTable())) {}

std::uint16_t FrameCodec::Mask(int n) const {
  if (!uppercrctab) throw std::length_error("frame mask table is nil");
  return FrameMask::Mask(*uppercrctab, key, n);
}

void FrameCodec::MaskForSend(QzByteArray& byteArr) {
  // A second XOR with the same mask would restore the plain words, so a marked buffer is left
  // alone.
  if (byteArr.pass) return;
  const int n = sendIndex;
  // Mask and At can both throw, so they come before any change to pass, the bytes or sendIndex.
  const std::uint16_t m = Mask(n);
  std::uint8_t* p = byteArr.At(byteArr.mStart, SocketFrame::MaskedSendBytes, "SendData");
  byteArr.pass = true;
  for (int w = 0; w < 3; ++w) FrameMask::XorWord(p + 2 * w, m);
  byteArr.mIndex = n;
  // Adding as unsigned lets the counter wrap past INT_MAX without signed overflow.
  sendIndex = static_cast<int>(static_cast<std::uint32_t>(n) + 1u);
}

// Leaves a half-read body and a latched failure alone; ResetStream clears those but keeps key and
// counters, so a full restart takes both calls.
void FrameCodec::Reset() {
  key = 0;
  sendIndex = 0;
  reciveindex = 0;
}

void FrameCodec::ResetStream() {
  mMsgLength = 0;
  failure_ = ReadResult::Ok;
}

QzByteArray& FrameCodec::Msg() {
  if (!mMsg) throw std::invalid_argument("receive buffer mMsg is nil");
  return *mMsg;
}

ReadResult FrameCodec::Update(ByteSource& src, FrameSink& sink) {
  ReadResult r;
  // After a refused header the start of the next one is unknown, so the failure is repeated
  // instead of reading on.
  if (failure_ != ReadResult::Ok) {
    r.code = failure_;
    return r;
  }
  if (!src.Connected()) return r;
  if (mMsgLength > 0) {
    BodyStep(src, sink, r);
    return r;
  }
  // A header is taken only when a body byte waits behind it.
  while (src.Connected() && src.Available() > static_cast<std::size_t>(SocketFrame::HeaderSize)) {
    const std::uint16_t m = Mask(reciveindex);  // a bad table fails before anything is consumed
    src.Receive(bytes.data(), bytes.size());
    // The mask comes off before the subtraction. An unmasked L of 10 leaves 6 body bytes to read;
    // an L of 3 gives -1 and is refused below.
    mMsgLength = (FrameMask::ReadWord(bytes.data() + SocketFrame::LengthOffset) ^ m) - SocketFrame::HeaderSize;
    if (mMsgLength > MaxLength) return Refuse(src, ReadResult::Oversize);
    if (mMsgLength < 0) return Refuse(src, ReadResult::BadLength);
    Msg().Clear();
    BodyStep(src, sink, r);
    // The bytes ran out inside the body; the next Update resumes it through the branch above.
    if (mMsgLength > 0) break;
  }
  return r;
}

void FrameCodec::BodyStep(ByteSource& src, FrameSink& sink, ReadResult& r) {
  if (!src.Connected()) return;
  QzByteArray& msg = Msg();
  // With L = 4 the count is 0 from the start: nothing is received, yet the empty body is delivered
  // and uses up one index.
  if (mMsgLength > 0) {
    const std::size_t waiting = src.Available();
    if (waiting == 0) return;
    const int k = static_cast<int>(std::min<std::size_t>({static_cast<std::size_t>(mMsgLength), waiting,
                                                          static_cast<std::size_t>(SocketFrame::MaxReceive)}));
    src.Receive(msg.At(msg.mEnd, k, "receive"), static_cast<std::size_t>(k));
    msg.mEnd += k;
    mMsgLength -= k;
    if (mMsgLength > 0) return;
  }
  // The body's first word sits at index 0 even for bodies shorter than a word.
  FrameMask::XorWord(msg.At(0, 2, "receive"), Mask(reciveindex));
  // The counter moves before the sink runs, so an exception from the sink leaves the codec ready
  // for the next header.
  reciveindex = static_cast<int>(static_cast<std::uint32_t>(reciveindex) + 1u);
  ++r.delivered;
  auto keep = mMsg;  // the sink may replace mMsg
  sink.OnFrame(msg);
}

// Oversize keeps what was waiting (up to MaxLength bytes) in mMsg for the report.
ReadResult FrameCodec::Refuse(ByteSource& src, ReadResult::Code code) {
  ReadResult r;
  r.code = code;
  r.bodyLength = mMsgLength;
  mMsgLength = 0;
  failure_ = code;
  if (code == ReadResult::Oversize) {
    QzByteArray& msg = Msg();
    msg.Clear();
    const int k = static_cast<int>(
        std::min<std::size_t>({src.Available(), static_cast<std::size_t>(MaxLength),
                               static_cast<std::size_t>(std::max(msg.Capacity(), 0))}));
    src.Receive(msg.At(0, k, "receive"), static_cast<std::size_t>(k));
    msg.mEnd = k;
    // reciveindex has not moved, so this is the refused frame's own mask, and OversizeText reports
    // the same index.
    FrameMask::XorWord(msg.At(0, 2, "receive"), Mask(reciveindex));
  }
  return r;
}

std::string FrameCodec::OversizeText(int bodyLength) const {
  return "receive 30K date!L:" + std::to_string(bodyLength) + "key:" + std::to_string(key) +
         "index:" + std::to_string(reciveindex);
}

std::string FrameCodec::BadLengthText(int bodyLength) {
  // bodyLength is L - 4, so adding the header size gives back the received length: -1 prints as 3.
  return "receive bad frame length " + std::to_string(bodyLength + SocketFrame::HeaderSize) + " (below " +
         std::to_string(SocketFrame::HeaderSize) + ")";
}

void MemorySource::Append(std::span<const std::uint8_t> data) {
  if (head_ == data_.size()) {
    data_.clear();
    head_ = 0;
  } else if (head_ > data_.size() / 2) {
    // Runs only when more than half is consumed, so fewer bytes move than were taken: with 100
    // stored and 60 taken, 40 move.
    data_.erase(data_.begin(), data_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }
  data_.insert(data_.end(), data.begin(), data.end());
}

void MemorySource::Receive(std::uint8_t* dst, std::size_t n) {
  if (n > Available()) throw std::out_of_range("MemorySource: receive beyond the waiting bytes");
  // An empty vector may have a null data(), which memcpy must not get even for 0 bytes.
  if (n) std::memcpy(dst, data_.data() + head_, n);
  head_ += n;
}

}  // namespace kvl
