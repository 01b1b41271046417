// Incoming frames from scripts: masks, pieces, coalesced frames, the body limit
// and bad lengths.
#include "qzsocket_fixture.h"

namespace kvl::test {
namespace {

std::string Port(int port) { return std::to_string(port); }

// The socket named s, once connected natively (no Update yet).
bool WaitConnected(QzSocket& s) {
  for (int i = 0; i < kWaitMs && !s.Connected(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return s.Connected();
}

// 70 messages each way wrap the 64-entry table: the 65th uses entry 0 again, XOR key.
TEST_F(SocketTest, MasksWrapTheTableInBothDirections) {
  StartHost();
  ServerProcess server({"--mode", "echo", "--key", "61453"});
  ASSERT_NE(server.port, 0);
  Lua("s = Open('s', " + Port(server.port) + ") s.key = 61453");
  ASSERT_TRUE(FramesUntilEvents("s", 1));
  Lua(R"lua(
    function Numbered(i)
      local b = QzByteArray.New(64)
      b:WriteInt(i)
      b:WriteUTF('frame ' .. i)
      return Body(b)
    end
    for i = 0, 69 do s:SendData(Frame(Numbered(i))) end
  )lua");
  ASSERT_TRUE(FramesUntilEvents("s", 71));
  Lua(R"lua(
    matching = 0
    for i = 0, 69 do
      if log.s[i + 2] == '4:' .. Numbered(i) then matching = matching + 1 end
    end
  )lua");
  EXPECT_EQ(Eval("matching"), "70");
  EXPECT_EQ(Eval("s.sendIndex .. ',' .. s.reciveindex"), "70,70");
}

TEST_F(SocketTest, ABodyInSingleByteWritesIsDeliveredWhole) {
  StartHost();
  ServerProcess server({"--mode", "split"});
  ASSERT_NE(server.port, 0);
  Lua("s = Open('s', " + Port(server.port) + ")");
  ASSERT_TRUE(FramesUntilEvents("s", 1));
  Lua("s:SendData(Frame(Pattern(300)))");
  ASSERT_TRUE(FramesUntilEvents("s", 2));
  Frames(20);
  EXPECT_EQ(Log("s"), "2|4:<300 pattern>");
}

// Completing a half-read body delivers that frame only; an empty-body frame
// waits for one more byte behind its header.
TEST_F(SocketTest, HalfReadBodyAndEmptyBodyTiming) {
  StartHost();
  Peer peer;
  Lua("s = Open('s', " + Port(peer.port()) + ")");
  ASSERT_TRUE(peer.Accept());
  ASSERT_TRUE(FramesUntilEvents("s", 1));
  auto s = Native("s");

  const Bytes a = peer.Frame(Text("ten bytes!")), b = peer.Frame(Text("next"));
  peer.Write(Bytes(a.begin(), a.begin() + 7));
  ASSERT_TRUE(WaitAvailable(*s, 7));
  Frames(1);
  EXPECT_EQ(s->mMsgLength, 7);
  Bytes rest(a.begin() + 7, a.end());
  rest.insert(rest.end(), b.begin(), b.end());
  peer.Write(rest);
  ASSERT_TRUE(WaitAvailable(*s, rest.size()));
  Frames(1);
  EXPECT_EQ(Log("s"), "2|4:ten bytes!");
  Frames(1);
  EXPECT_EQ(Log("s"), "2|4:ten bytes!|4:next");

  const Bytes empty = peer.Frame({}), after = peer.Frame(Text("x"));
  peer.Write(empty);
  ASSERT_TRUE(WaitAvailable(*s, 4));
  Frames(5);
  EXPECT_EQ(Eval("Count('s')"), "3");
  peer.Write(after);
  ASSERT_TRUE(WaitAvailable(*s, after.size()));  // the empty frame's header is staged already
  Frames(1);
  EXPECT_EQ(Log("s"), "2|4:ten bytes!|4:next|4:|4:x");
  EXPECT_EQ(Eval("s.reciveindex"), "4");
}

// A stream sent in large writes whose cuts leave a bare header waiting: every
// frame still arrives (the header is not left to pin the system's buffer).
TEST_F(SocketTest, LargeWritesCutBehindAHeaderDoNotStall) {
  StartHost();
  Peer peer;
  Lua("s = QzSocket.New() sockets[#sockets + 1] = s s:Connect('127.0.0.1', " + Port(peer.port()) + ", 5000)");
  ASSERT_TRUE(peer.Accept());
  constexpr int kCount = 1 << 16;  // 20-byte frames: the fourth 64 KiB cut leaves 4 bytes
  Bytes stream;
  for (int i = 0; i < kCount; ++i) {
    const Bytes f = peer.Frame(Bytes(16, static_cast<std::uint8_t>(i)));
    stream.insert(stream.end(), f.begin(), f.end());
  }
  std::thread writer([&] { peer.WriteInChunks(stream, 1 << 16); });
  const bool all = FramesUntil("s.reciveindex == " + std::to_string(kCount));
  Lua("s.mSocket:Close()");  // ends a stalled writer
  writer.join();
  EXPECT_TRUE(all) << Eval("s.reciveindex");
}

TEST_F(SocketTest, TwoCoalescedFramesComeInOneUpdate) {
  StartHost();
  ServerProcess server({"--mode", "coalesce", "2", "--key", "513", "--index", "63"});
  ASSERT_NE(server.port, 0);
  Lua("s = Open('s', " + Port(server.port) + ") s.key = 513 s.sendIndex = 63 s.reciveindex = 63");
  ASSERT_TRUE(FramesUntilEvents("s", 1));
  Lua("s:SendData(Frame('twice'))");
  ASSERT_TRUE(WaitAvailable(*Native("s"), 2 * (4 + 5)));
  Frames(1);
  EXPECT_EQ(Log("s"), "2|4:twice|4:twice");  // the second unmasked with the next mask (index 64)
  EXPECT_EQ(Eval("s.reciveindex"), "65");
}

TEST_F(SocketTest, BodyLimit) {
  StartHost();
  ServerProcess fits({"--mode", "body30720"}), over({"--mode", "body30721", "--key", "4660", "--index", "5"});
  ASSERT_NE(fits.port, 0);
  ASSERT_NE(over.port, 0);
  Lua("fits = Open('fits', " + Port(fits.port) + ")");
  ASSERT_TRUE(FramesUntilEvents("fits", 2));
  EXPECT_EQ(Log("fits"), "2|4:<30720 pattern>");

  Lua("over = Open('over', " + Port(over.port) + ") over.key = 4660 over.sendIndex = 5 over.reciveindex = 5");
  auto s = Native("over");
  ASSERT_TRUE(WaitConnected(*s));
  ASSERT_TRUE(WaitAvailable(*s, 4 + 30720));  // so the report carries a full buffer
  Frames(1);
  EXPECT_EQ(Log("over"), "2|30:receive 30K date!L:30721key:4660index:5 +<30720 pattern>");
  EXPECT_EQ(Eval("over.Connected or over.mSocket.Connected"), "false");
  EXPECT_EQ(Eval("over.reciveindex"), "5");
  Frames(5);
  EXPECT_EQ(Eval("Count('over')"), "2");
}

TEST_F(SocketTest, AFrameLengthBelowFourRaisesAndClosesTheSocket) {
  StartHost();
  ServerProcess server({"--mode", "shortlen"});
  ASSERT_NE(server.port, 0);
  Lua("s = Open('s', " + Port(server.port) + ")");
  auto s = Native("s");
  ASSERT_TRUE(WaitConnected(*s));
  ASSERT_TRUE(WaitAvailable(*s, 5));
  Frames(1);
  EXPECT_EQ(Log("s"), "2|error:" + FrameCodec::BadLengthText(2 - 4));
  EXPECT_EQ(Eval("s.mSocket.Connected"), "false");
  Frames(5);
  EXPECT_EQ(Eval("Count('s')"), "2");
}

}  // namespace
}  // namespace kvl::test
