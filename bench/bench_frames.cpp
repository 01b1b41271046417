// Frame reader throughput against a plain copy of the same bytes, and the
// table-driven checksum against a bitwise one.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "net/CRC16.h"
#include "net/SocketFrame.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kFrames = 256;

// Masks every frame with one codec, so the mask state carries on from frame to frame as on a real
// connection. The zero byte at the end belongs to no frame.
Bytes Stream(int bodySize) {
  kvl::FrameCodec sender;
  Bytes body(static_cast<std::size_t>(bodySize), 0x3C), out;
  for (int i = 0; i < kFrames; ++i) {
    auto f = kvl::SocketFrame::Build(body);
    sender.MaskForSend(*f);
    auto c = f->Content();
    out.insert(out.end(), c.begin(), c.end());
  }
  out.push_back(0);
  return out;
}

struct Count final : kvl::FrameSink {
  long bytes = 0;
  void OnFrame(kvl::QzByteArray& b) override { bytes += b.length(); }
};

void BM_FrameReader(benchmark::State& state) {
  const Bytes wire = Stream(static_cast<int>(state.range(0)));
  kvl::FrameCodec codec;
  kvl::MemorySource src;
  Count sink;
  for (auto _ : state) {
    // The stream was masked by a fresh codec, so each replay has to start from a reset one or the
    // masks would not line up.
    codec.Reset();
    src.Append(wire);
    // Update is called again until a pass delivers nothing, so the loop does not depend on how
    // many frames one call hands over.
    while (codec.Update(src, sink).delivered > 0) {
    }
    // If the leftover byte stayed in the source, it would stand before the first header of the
    // next iteration.
    std::uint8_t tail[8];
    src.Receive(tail, src.Available());  // the one byte that let the last header be read
    benchmark::DoNotOptimize(sink.bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(wire.size()));
}
BENCHMARK(BM_FrameReader)->Arg(16)->Arg(512)->Arg(30720);

// Baseline: copying the same bytes frame by frame into one reused buffer.
void BM_CopyBaseline(benchmark::State& state) {
  const Bytes wire = Stream(static_cast<int>(state.range(0)));
  // A frame is taken as 4 bytes plus the body, so 20 for a 16-byte body. The loop below copies
  // whole steps only and leaves the odd last byte alone.
  const std::size_t frame = 4 + static_cast<std::size_t>(state.range(0));
  Bytes buf(frame);
  for (auto _ : state) {
    for (std::size_t pos = 0; pos + frame <= wire.size(); pos += frame) {
      std::memcpy(buf.data(), wire.data() + pos, frame);
      benchmark::ClobberMemory();
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(wire.size()));
}
BENCHMARK(BM_CopyBaseline)->Arg(16)->Arg(512)->Arg(30720);

void BM_Crc16Table(benchmark::State& state) {
  auto data = std::make_shared<kvl::ByteArray>(4096, 0xA7);
  kvl::CRC16 crc;
  for (auto _ : state) {
    crc.Reset();
    crc.Crc(data);
    benchmark::DoNotOptimize(crc.crc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4096);
}
BENCHMARK(BM_Crc16Table);

void BM_Crc16Bitwise(benchmark::State& state) {
  const Bytes data(4096, 0xA7);
  for (auto _ : state) {
    std::uint16_t c = 0;
    for (std::uint8_t b : data) {
      c ^= static_cast<std::uint16_t>(b << 8);
      // The top bit, before it is shifted out, decides whether the polynomial is applied. A lone
      // byte 0x01 enters as 0x0100, is 0x8000 after seven shifts, and the eighth leaves 0x1021.
      for (int i = 0; i < 8; ++i) c = static_cast<std::uint16_t>(c & 0x8000 ? (c << 1) ^ 0x1021 : c << 1);
    }
    benchmark::DoNotOptimize(c);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4096);
}
BENCHMARK(BM_Crc16Bitwise);

}  // namespace
