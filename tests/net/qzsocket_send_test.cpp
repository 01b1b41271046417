// SendData from scripts: masking once, counting while disconnected, and every
// failure report.
#include "net/FrameMask.h"
#include "qzsocket_fixture.h"

namespace kvl::test {
namespace {

std::string Port(int port) { return std::to_string(port); }

// m: a 10-byte buffer holding 1..8, read cursor 2 (six content bytes).
constexpr const char* kMessage = R"lua(
  function Message()
    local m = QzByteArray.New(10)
    for i = 1, 8 do m:WriteByte(i) end
    m.mStart = 2
    return m
  end
)lua";

// The content bytes 3..8 with three words masked by `mask`.
std::string Masked(std::uint16_t mask) {
  Bytes b = {3, 4, 5, 6, 7, 8};
  for (int w = 0; w < 3; ++w) FrameMask::XorWord(b.data() + 2 * w, mask);
  return std::string(b.begin(), b.end());
}

TEST_F(SocketTest, SendMasksOnceAndCountsWhileDisconnected) {
  StartHost();
  Lua(kMessage);
  Lua(R"lua(
    d = QzSocket.New() names[d] = 'd'
    d.key = 255 d.sendIndex = 64
    m = Message()
    r1 = d:SendData(m)
    first = m.mByte:ToLuaString():sub(3, 8)
    r2 = d:SendData(m)
    second = m.mByte:ToLuaString():sub(3, 8)
  )lua");
  const std::uint16_t mask = FrameMask::Mask(FrameMask::LoadTable(), 255, 64);
  EXPECT_EQ(Eval("first"), Masked(mask));
  EXPECT_EQ(Eval("first == second"), "true");
  EXPECT_EQ(Eval("m.mByte[1] .. m.mByte[2] .. m.mByte[9] .. m.mByte[10]"), "1200");  // outside the words: untouched
  EXPECT_EQ(Eval("table.concat({r1, r2, tostring(m.pass), m.mIndex, d.sendIndex}, ',')"), "0,0,true,64,65");
  EXPECT_EQ(Log("d"), "");
}

TEST_F(SocketTest, SendingOneBufferTwiceTransmitsTheSameBytes) {
  StartHost();
  Lua(kMessage);
  Peer peer;
  Lua("s = Open('s', " + Port(peer.port()) + ")");
  ASSERT_TRUE(peer.Accept());
  ASSERT_TRUE(FramesUntilEvents("s", 1));
  Lua("m = Message() r1 = s:SendData(m) r2 = s:SendData(m)");
  EXPECT_EQ(Eval("r1 .. ',' .. r2 .. ',' .. s.sendIndex"), "6,6,1");
  const std::string once = Masked(FrameMask::LoadTable()[0]);
  const Bytes got = peer.Read(12);
  EXPECT_EQ(std::string(got.begin(), got.end()), once + once);
}

// Failures of a connected socket become Disconnect events and return 0; bad
// buffers raise and change nothing.
TEST_F(SocketTest, SendFailuresAreReportedOrRaised) {
  StartHost();
  ServerProcess server({"--mode", "echo"});
  ASSERT_NE(server.port, 0);
  Lua("s = Open('s', " + Port(server.port) + ")");
  ASSERT_TRUE(FramesUntilEvents("s", 1));
  Lua(R"lua(
    r1 = s:SendData(QzByteArray.New(6))
    beyond = QzByteArray.New(8) beyond.mEnd = 20  -- content past the array
    r2 = s:SendData(beyond)
    ok1, err1 = pcall(s.SendData, s, nil)
    tiny = QzByteArray.New(4) tiny:WriteInt(16909060)
    ok2, err2 = pcall(s.SendData, s, tiny)
  )lua");
  EXPECT_EQ(Eval("r1 .. ',' .. r2 .. ',' .. tostring(s.Connected) .. ',' .. s.sendIndex"), "0,0,true,2");
  const std::string log = Log("s");
  EXPECT_EQ(log.substr(0, log.rfind('|')), "2|30:send 0 data!");
  EXPECT_EQ(log.substr(log.rfind('|') + 1).rfind("30:QzByteArray.Content", 0), 0u) << log;
  EXPECT_EQ(Eval("ok1"), "false");
  EXPECT_NE(Eval("err1").find("SendData: byteArr is nil"), std::string::npos) << Eval("err1");
  EXPECT_EQ(Eval("ok2"), "false");
  EXPECT_NE(Eval("err2").find("QzByteArray.SendData"), std::string::npos) << Eval("err2");
  EXPECT_EQ(Eval("tostring(tiny.pass) .. ',' .. tiny:ReadInt() .. ',' .. s.sendIndex"), "false,16909060,2");
}

// The peer aborts the connection: a later send is a Disconnect, never a SIGPIPE.
TEST_F(SocketTest, SendAfterThePeerLeftBecomesDisconnect) {
  StartHost();
  Peer peer;
  Lua("s = Open('s', " + Port(peer.port()) + ")");
  ASSERT_TRUE(peer.Accept());
  ASSERT_TRUE(FramesUntilEvents("s", 1));
  ASSERT_EQ(Log("s"), "2");
  peer.Reset();  // after the connect was reported, so the next report must be the send's
  ASSERT_TRUE(SendUntilEvents("s", "Frame('anyone there?')", 2));
  const std::string log = Log("s");
  EXPECT_TRUE(log == "2|30:send error!ConnectionReset" || log == "2|30:send error!Shutdown") << log;
  EXPECT_EQ(Eval("s.Connected"), "false");
  EXPECT_EQ(Eval("s:SendData(Frame('again'))"), "0");
  Frames(5);
  EXPECT_EQ(Eval("Count('s')"), "2");
}

}  // namespace
}  // namespace kvl::test
