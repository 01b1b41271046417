/*
 * Tests the frame mask table and the codec that masks outgoing frames and cuts an incoming byte
 * stream back into bodies. A frame is a four-byte header, whose second word is the masked total
 * length, followed by the body with its first word masked. Key and message counter select the
 * mask, so both ends must count alike. Most tests put bytes into a MemorySource, call Update until
 * it delivers nothing and compare the bodies gathered by a Collector. Others check refused
 * lengths, replaced state and that reading does not allocate.
 */
#include "net/SocketFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AllocCounter.h"
#include "net/FrameMask.h"

namespace kvl {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// The values wrap modulo 256, and different seeds give different bodies of the same size.
Bytes Pattern(std::size_t n, unsigned seed = 0) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + seed);
  return b;
}

// Wire bytes of frames numbered first, first + 1, ... as a peer masks them.
// Written by hand, apart from the codec, so both ends are not the same code.
Bytes Encode(const std::vector<Bytes>& bodies, const FrameCodec& c, int first = 0) {
  Bytes out;
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    const std::uint16_t m = c.Mask(first + static_cast<int>(i));
    // The length counts the header too: "hello" gives 5 + 4 = 9.
    const std::size_t total = bodies[i].size() + 4;
    const std::uint16_t len = static_cast<std::uint16_t>(total) ^ m;
    // The first two bytes are fixed filler that the receiver must not depend on; Header below
    // sends zeros in their place. The length goes low byte first.
    out.insert(out.end(), {0x5A, 0xA5, static_cast<std::uint8_t>(len), static_cast<std::uint8_t>(len >> 8)});
    Bytes body = bodies[i];
    // The first body word is masked bytewise, so a one-byte body gets the low half of the mask and
    // an empty body nothing.
    if (body.size() > 0) body[0] ^= static_cast<std::uint8_t>(m);
    if (body.size() > 1) body[1] ^= static_cast<std::uint8_t>(m >> 8);
    out.insert(out.end(), body.begin(), body.end());
  }
  return out;
}

// A header alone, with any total, for lengths that Encode can't produce because it always adds 4.
Bytes Header(std::uint16_t total, const FrameCodec& c, int n) {
  const std::uint16_t len = total ^ c.Mask(n);
  return {0, 0, static_cast<std::uint8_t>(len), static_cast<std::uint8_t>(len >> 8)};
}

struct Collector final : FrameSink {
  std::vector<Bytes> bodies;
  void OnFrame(QzByteArray& body) override {
    auto c = body.Content();
    bodies.emplace_back(c.begin(), c.end());
  }
};

// Calls Update until a call delivers nothing, as a polling loop would.
int Drain(FrameCodec& codec, MemorySource& src, Collector& sink) {
  // Counts the calls that delivered something. The bound keeps a codec that never runs dry from
  // hanging the test.
  int calls = 0;
  for (; calls < 10000; ++calls) {
    auto r = codec.Update(src, sink);
    EXPECT_EQ(r.code, ReadResult::Ok);
    if (r.delivered == 0) break;
  }
  return calls;
}

FrameCodec KeyedCodec(std::uint16_t key) {
  FrameCodec c;
  c.key = key;
  return c;
}

const std::vector<Bytes>& MixedBodies() {
  // The sizes 0, 1 and 2 lie around the two masked body bytes. The empty body has others after it,
  // because its header is read only when a further byte is waiting.
  static const std::vector<Bytes> bodies = {Text("hello"), Bytes{}, Bytes{0x42}, Bytes{1, 2}, Pattern(300),
                                            Text("\xE4\xBD\xA0\xE5\xA5\xBD"), Text("tail")};
  return bodies;
}

TEST(FrameMask, TableTextParsing) {
  const auto def = FrameMask::ParseTable(FrameMask::DefaultText());
  ASSERT_EQ(def.size(), 64u);
  EXPECT_EQ(FrameMask::LoadTable(), def);

  std::string spaced;
  // Every word is read as hex, with or without 0x: "10" becomes 0x10 and "0x63" becomes 0x63.
  for (int i = 0; i < 64; ++i) spaced.append(i ? ", " : " ").append(i % 2 ? "0x" : "").append(std::to_string(i));
  const auto t = FrameMask::ParseTable(spaced);
  EXPECT_EQ(t[10], 0x10);
  EXPECT_EQ(t[63], 0x63);

  std::string words63;
  for (int i = 0; i < 63; ++i) words63.append(i ? ",1" : "1");
  // Besides wrong counts of 0, 63 and 65 words, these put a bad 64th word behind 63 good ones;
  // 10000 is hex and needs 17 bits.
  for (const std::string& bad : {std::string(""), words63, words63 + ",10000", words63 + ",1,2", words63 + ",xyz",
                                words63 + ",", words63 + ",-1"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(FrameMask::ParseTable(bad), std::invalid_argument);
  }
}

TEST(FrameMask, SettingReplacesTheTable) {
  std::string text;
  for (int i = 0; i < 64; ++i) text.append(i ? "," : "").append(std::to_string(1000 + i));
  ASSERT_EQ(setenv("KVL_FRAME_MASK", text.c_str(), 1), 0);
  // The setting is read when a codec is constructed, so it must be in place before this line. Word
  // 5 is the text 1005, read as hex.
  FrameCodec c;
  EXPECT_EQ((*c.uppercrctab)[5], 0x1005);
  setenv("KVL_FRAME_MASK", "1,2,3", 1);
  try {
    FrameCodec bad;
    ADD_FAILURE() << "a short table was accepted";
  } catch (const std::invalid_argument& e) {
    // The message must name the setting, so that whoever set it can find the cause.
    EXPECT_NE(std::string(e.what()).find("KVL_FRAME_MASK"), std::string::npos);
  }
  // The environment belongs to the whole process; codecs built by later tests would fail on the
  // short table.
  unsetenv("KVL_FRAME_MASK");
}

TEST(FrameMask, IndexWrapsEvery64AndKeyIsXored) {
  std::vector<std::uint16_t> t(64);
  // Gives each entry its own value, so a wrong index can't pass by chance.
  for (int i = 0; i < 64; ++i) t[i] = static_cast<std::uint16_t>(0x100 * i + 1);
  const std::uint16_t key = 0xF00F;
  // Negative counters wrap as well: the low six bits of -1 are 63 and those of INT32_MIN are 0,
  // where a plain remainder would give -1 for the first.
  struct Case {
    int n, entry;
  } cases[] = {{0, 0}, {1, 1}, {63, 63}, {64, 0}, {65, 1}, {128, 0}, {-1, 63}, {INT32_MIN, 0}};
  for (const auto& c : cases) EXPECT_EQ(FrameMask::Mask(t, key, c.n), t[c.entry] ^ key) << c.n;
  EXPECT_THROW(FrameMask::Mask(std::vector<std::uint16_t>(63), 0, 0), std::length_error);
}

TEST(FrameCodec, SendMaskXorsThreeWordsOnce) {
  FrameCodec c;
  (*c.uppercrctab)[7] = 0xA55A;
  c.key = 0x0F0F;  // mask 0xAA55
  c.sendIndex = 7;
  auto b = QzByteArray::New(16);
  b->Append(Bytes{0xFF, 1, 2, 3, 4, 5, 6, 7});
  // Starts the content at 1 to show that masking begins at mStart and leaves byte 0 alone.
  b->mStart = 1;
  c.MaskForSend(*b);
  // The mask is applied low byte first, 0x55 then 0xAA, to six bytes from mStart on. The final 7
  // lies behind them and stays.
  const Bytes masked = {0xFF, 0x55 ^ 1, 0xAA ^ 2, 0x55 ^ 3, 0xAA ^ 4, 0x55 ^ 5, 0xAA ^ 6, 7};
  EXPECT_EQ(Bytes(b->mByte->begin(), b->mByte->begin() + 8), masked);
  EXPECT_TRUE(b->pass);
  EXPECT_EQ(b->mIndex, 7);
  EXPECT_EQ(c.sendIndex, 8);
  EXPECT_EQ(b->mStart, 1);
  EXPECT_EQ(b->mEnd, 8);

  // The pass flag set by the first call makes this one do nothing; a second XOR would remove the
  // mask again.
  c.MaskForSend(*b);  // already masked: same bytes, no new number
  EXPECT_EQ(Bytes(b->mByte->begin(), b->mByte->begin() + 8), masked);
  EXPECT_EQ(c.sendIndex, 8);
}

TEST(FrameCodec, SendMaskOutsideTheArrayChangesNothing) {
  FrameCodec c;
  // Six bytes are exactly the three masked words, so masking fits from start 0 and from no other.
  auto shortContent = QzByteArray::New(6);
  shortContent->WriteShort(1);  // content of 2 bytes: the other 4 masked bytes lie behind it
  c.MaskForSend(*shortContent);
  EXPECT_EQ(c.sendIndex, 1);

  // From 1 the last masked byte would be index 6, past the array; from -1 the first would lie
  // before it.
  for (int start : {1, -1}) {
    auto b = QzByteArray::New(6);
    b->mStart = start;
    const Bytes before = *b->mByte;
    EXPECT_THROW(c.MaskForSend(*b), std::out_of_range);
    EXPECT_FALSE(b->pass);
    EXPECT_EQ(*b->mByte, before);
    EXPECT_EQ(c.sendIndex, 1);
  }
}

TEST(FrameCodec, BuiltAndMaskedFramesDecodeOnTheOtherEnd) {
  // Two codecs with equal keys, as each end keeps its own counters.
  FrameCodec client = KeyedCodec(0x2468), server = KeyedCodec(0x2468);
  MemorySource wire;
  for (const auto& body : MixedBodies()) {
    auto f = SocketFrame::Build(body, 0x77);
    client.MaskForSend(*f);
    wire.Append(f->Content());
  }
  wire.Append(Bytes{0});  // lets the last header be read
  Collector got;
  Drain(server, wire, got);
  EXPECT_EQ(got.bodies, MixedBodies());
  EXPECT_EQ(server.reciveindex, client.sendIndex);
}

TEST(FrameCodec, StreamSplitAtEveryPointDeliversWholeBodies) {
  const FrameCodec ref = KeyedCodec(0x1357);
  const Bytes wire = Encode(MixedBodies(), ref);
  // Both limits count: at 0 the first part is empty, and at the full size the second is. Between
  // them the cut falls inside headers, lengths, masked words and bodies.
  for (std::size_t cut = 0; cut <= wire.size(); ++cut) {
    SCOPED_TRACE(cut);
    FrameCodec c = KeyedCodec(0x1357);
    MemorySource src;
    Collector got;
    src.Append(std::span(wire).first(cut));
    // Draining before the rest arrives makes the codec keep a half-read frame across calls.
    Drain(c, src, got);
    src.Append(std::span(wire).subspan(cut));
    Drain(c, src, got);
    ASSERT_EQ(got.bodies, MixedBodies());
    EXPECT_EQ(c.reciveindex, static_cast<int>(MixedBodies().size()));
    EXPECT_EQ(src.Available(), 0u);
  }
}

TEST(FrameCodec, StreamFedByteByByte) {
  FrameCodec c = KeyedCodec(0xBEEF);
  const Bytes wire = Encode(MixedBodies(), c);
  MemorySource src;
  Collector got;
  for (std::uint8_t b : wire) {
    // Draining after each byte puts the codec through every partial state of header and body.
    src.Append(Bytes{b});
    Drain(c, src, got);
  }
  EXPECT_EQ(got.bodies, MixedBodies());
}

TEST(FrameCodec, CompletingAHalfReadBodyDeliversOnlyThatFrame) {
  FrameCodec c;
  const Bytes wire = Encode({Pattern(10), Text("second"), Text("third")}, c);
  MemorySource src;
  Collector got;
  // The whole header and 5 of the 10 body bytes.
  src.Append(std::span(wire).first(4 + 5));
  EXPECT_EQ(c.Update(src, got).delivered, 0);
  // mMsgLength holds the body bytes still to come, here 10 - 5.
  EXPECT_EQ(c.mMsgLength, 5);

  src.Append(std::span(wire).subspan(9));
  // The call that completes a half-read body returns after that one frame, although two more are
  // waiting; a caller has to call again.
  EXPECT_EQ(c.Update(src, got).delivered, 1);
  EXPECT_EQ(got.bodies, std::vector<Bytes>{Pattern(10)});
  EXPECT_EQ(c.reciveindex, 1);

  EXPECT_EQ(c.Update(src, got).delivered, 2);  // both waiting frames in one call
  EXPECT_EQ(got.bodies.back(), Text("third"));
  EXPECT_EQ(c.reciveindex, 3);
}

TEST(FrameCodec, TwoCoalescedFramesInOneCall) {
  FrameCodec c = KeyedCodec(9);
  MemorySource src;
  src.Append(Encode({Text("one"), Text("two!")}, c));
  Collector got;
  auto r = c.Update(src, got);
  EXPECT_EQ(r.delivered, 2);
  EXPECT_EQ(got.bodies, (std::vector<Bytes>{Text("one"), Text("two!")}));
  EXPECT_EQ(c.reciveindex, 2);
}

TEST(FrameCodec, EmptyBodyIsReadOnceAByteWaitsBehindIt) {
  FrameCodec c;
  MemorySource src;
  Collector got;
  src.Append(Encode({Bytes{}}, c));
  // Four bytes are a whole header, but the codec waits for a fifth before it reads one, so nothing
  // is consumed.
  EXPECT_EQ(c.Update(src, got).delivered, 0);
  EXPECT_EQ(src.Available(), 4u);
  src.Append(Bytes{0xAB});
  EXPECT_EQ(c.Update(src, got).delivered, 1);
  ASSERT_EQ(got.bodies.size(), 1u);
  EXPECT_TRUE(got.bodies[0].empty());
}

TEST(FrameCodec, BodyLimit) {
  for (int size : {30720, 30721}) {
    SCOPED_TRACE(size);
    FrameCodec c = KeyedCodec(77);
    // Starts in mid-stream; Encode gets the same 5 as its first counter so that the masks agree.
    c.reciveindex = 5;
    MemorySource src;
    src.Append(Encode({Pattern(static_cast<std::size_t>(size)), Text("next")}, c, 5));
    Collector got;
    auto r = c.Update(src, got);
    if (size == 30720) {
      EXPECT_EQ(r.code, ReadResult::Ok);
      ASSERT_EQ(got.bodies.size(), 2u);
      EXPECT_EQ(got.bodies[0], Pattern(30720));
      continue;
    }
    EXPECT_EQ(r.code, ReadResult::Oversize);
    EXPECT_EQ(r.bodyLength, 30721);
    EXPECT_TRUE(got.bodies.empty());
    // A refused frame uses up no counter.
    EXPECT_EQ(c.reciveindex, 5);
    EXPECT_EQ(c.OversizeText(r.bodyLength), "receive 30K date!L:30721key:77index:5");
    EXPECT_EQ(c.mMsg->length(), 30720);  // what was waiting, up to the limit, first word unmasked
    auto got0 = c.mMsg->Content();
    EXPECT_TRUE(std::equal(got0.begin(), got0.end(), Pattern(30720).begin()));
    const std::size_t left = src.Available();
    // The refusal lasts: calling again gives the same result.
    EXPECT_EQ(c.Update(src, got).code, ReadResult::Oversize);  // reads nothing more
    EXPECT_EQ(src.Available(), left);
  }
}

TEST(FrameCodec, LengthBelowFourIsRefusedAndStopsTheStream) {
  for (std::uint16_t total : {0, 1, 2, 3}) {
    SCOPED_TRACE(total);
    FrameCodec c;
    MemorySource src;
    src.Append(Header(total, c, 0));
    // Encoded for counter 0 again, because the bad header before it does not count as a message.
    src.Append(Encode({Text("after")}, c));
    Collector got;
    auto r = c.Update(src, got);
    EXPECT_EQ(r.code, ReadResult::BadLength);
    EXPECT_EQ(r.bodyLength, total - 4);
    // The four header bytes and five body bytes of "after" are still waiting.
    EXPECT_EQ(src.Available(), 4u + 5);  // only the bad header was consumed
    EXPECT_EQ(c.mMsgLength, 0);
    EXPECT_EQ(c.Update(src, got).code, ReadResult::BadLength);
    EXPECT_EQ(src.Available(), 9u);
    EXPECT_NE(FrameCodec::BadLengthText(r.bodyLength).find(std::to_string(total)), std::string::npos);

    // Clears the refusal; without it every further Update would return BadLength.
    c.ResetStream();  // the next frame still uses counter 0
    Drain(c, src, got);
    EXPECT_EQ(got.bodies, std::vector<Bytes>{Text("after")});
  }
}

TEST(FrameCodec, SixtyFifthMessageReusesTheFirstTableEntry) {
  FrameCodec c = KeyedCodec(0x4321);
  std::vector<Bytes> bodies;
  for (int i = 0; i < 70; ++i) bodies.push_back(Text("msg " + std::to_string(i)));
  const Bytes wire = Encode(bodies, c);
  // Counter 64 gives the same mask as 0, so the wire bytes match; counter 65 uses entry 1 and they
  // differ.
  EXPECT_EQ(Encode({bodies[0]}, c, 64), Encode({bodies[0]}, c, 0));
  EXPECT_NE(Encode({bodies[0]}, c, 65), Encode({bodies[0]}, c, 0));

  MemorySource src;
  src.Append(wire);
  src.Append(Bytes{0});
  Collector got;
  Drain(c, src, got);
  EXPECT_EQ(got.bodies, bodies);
  EXPECT_EQ(c.reciveindex, 70);
}

TEST(FrameCodec, ScriptReplacedStateFailsCleanly) {
  FrameCodec ref;
  const Bytes wire = Encode({Pattern(20)}, ref);
  Collector got;
  {
    FrameCodec c;
    c.mMsg = QzByteArray::New(8);  // smaller than the body
    MemorySource src;
    src.Append(wire);
    // The body of 20 bytes does not fit in the 8-byte array and must be refused instead of written
    // past its end.
    EXPECT_THROW(c.Update(src, got), std::out_of_range);
    c.mMsg = nullptr;
    EXPECT_THROW(c.Update(src, got), std::invalid_argument);
  }
  {
    FrameCodec c;
    c.uppercrctab = std::make_shared<std::vector<std::uint16_t>>(3);
    MemorySource src;
    src.Append(wire);
    EXPECT_THROW(c.Update(src, got), std::length_error);
    // The table is checked before the header is taken from the source, so the stream can still be
    // read from its start.
    EXPECT_EQ(src.Available(), wire.size());  // nothing consumed
    c.uppercrctab = nullptr;
    auto b = QzByteArray::New(8);
    EXPECT_THROW(c.MaskForSend(*b), std::length_error);
  }
  {
    FrameCodec c;
    MemorySource src;
    src.Append(wire);
    // An unconnected source is not an error: the call delivers nothing and the bytes stay.
    src.connected = false;
    EXPECT_EQ(c.Update(src, got).delivered, 0);
    EXPECT_EQ(src.Available(), wire.size());
  }
  EXPECT_TRUE(got.bodies.empty());
}

TEST(FrameCodec, ReadingAllocatesNothingPerFrame) {
  FrameCodec c = KeyedCodec(3);
  std::vector<Bytes> bodies(500, Pattern(100));
  MemorySource src;
  src.Append(Encode(bodies, c));
  src.Append(Bytes{0});
  int seen = 0;
  // Counts in place instead of collecting, because a Collector's copies would themselves allocate.
  auto count = [&](QzByteArray& b) { seen += b.length() == 100; };
  // Built before counting starts, so that only Update and the callback are measured.
  FrameSinkFn<decltype(count)> sink(count);
  test::CountAllocations(true);
  while (c.Update(src, sink).delivered > 0) {
  }
  // Counting stops before the checks, as gtest may allocate in them.
  test::CountAllocations(false);
  EXPECT_EQ(seen, 500);
  EXPECT_EQ(test::Allocations(), 0);
}

}  // namespace
}  // namespace kvl
