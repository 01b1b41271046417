// Feeds the frame reader arbitrary bytes in arbitrary segments and checks every
// delivered body, and the final outcome, against a plain parse of the whole stream.
//
// Input: 2 bytes key, 1 byte segment-table length k (mod 16), k segment sizes,
// then the stream.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "net/FrameMask.h"
#include "net/SocketFrame.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Expected {
  std::vector<Bytes> bodies;
  kvl::ReadResult::Code end = kvl::ReadResult::Ok;
};

// The stream cut by hand: a header is taken when more than 4 bytes remain.
Expected Reference(std::span<const std::uint8_t> s, const kvl::FrameCodec& c) {
  Expected e;
  std::size_t pos = 0;
  for (int n = 0; s.size() - pos > kvl::SocketFrame::HeaderSize; ++n) {
    const std::uint16_t m = c.Mask(n);
    const int body = (kvl::FrameMask::ReadWord(&s[pos + 2]) ^ m) - kvl::SocketFrame::HeaderSize;
    if (body > kvl::SocketFrame::MaxLength) return e.end = kvl::ReadResult::Oversize, e;
    if (body < 0) return e.end = kvl::ReadResult::BadLength, e;
    if (s.size() - pos - 4 < static_cast<std::size_t>(body)) break;
    Bytes b(s.begin() + static_cast<std::ptrdiff_t>(pos + 4), s.begin() + static_cast<std::ptrdiff_t>(pos + 4 + body));
    if (body > 0) b[0] ^= static_cast<std::uint8_t>(m);
    if (body > 1) b[1] ^= static_cast<std::uint8_t>(m >> 8);
    e.bodies.push_back(std::move(b));
    pos += 4 + static_cast<std::size_t>(body);
  }
  return e;
}

struct Checker final : kvl::FrameSink {
  const Expected* expect = nullptr;
  std::size_t next = 0;
  void OnFrame(kvl::QzByteArray& body) override {
    auto got = body.Content();
    if (next >= expect->bodies.size()) std::abort();
    const Bytes& want = expect->bodies[next++];
    if (got.size() != want.size() || !std::equal(got.begin(), got.end(), want.begin())) std::abort();
  }
};

kvl::ReadResult::Code Drain(kvl::FrameCodec& c, kvl::MemorySource& src, Checker& sink) {
  for (int i = 0; i < 100000; ++i) {
    kvl::ReadResult r = c.Update(src, sink);
    if (r.code != kvl::ReadResult::Ok || r.delivered == 0) return r.code;
  }
  std::abort();  // the stream cannot hold that many frames
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  static kvl::FrameCodec* codec = new kvl::FrameCodec();  // reused: its buffer is the warm one
  codec->Reset();
  codec->ResetStream();
  codec->key = static_cast<std::uint16_t>(data[0] | data[1] << 8);
  const std::size_t k = data[2] % 16;
  if (size < 3 + k) return 0;
  std::span<const std::uint8_t> sizes(data + 3, k);
  std::span<const std::uint8_t> stream(data + 3 + k, size - 3 - k);

  const Expected expect = Reference(stream, *codec);
  Checker sink;
  sink.expect = &expect;
  kvl::MemorySource src;
  kvl::ReadResult::Code end = kvl::ReadResult::Ok;
  for (std::size_t pos = 0, i = 0; pos < stream.size(); ++i) {
    std::size_t seg = k ? sizes[i % k] * 3u + 1u : stream.size();
    seg = std::min(seg, stream.size() - pos);
    src.Append(stream.subspan(pos, seg));
    pos += seg;
    end = Drain(*codec, src, sink);
  }
  end = Drain(*codec, src, sink);
  if (end != expect.end || sink.next != expect.bodies.size()) std::abort();
  return 0;
}
