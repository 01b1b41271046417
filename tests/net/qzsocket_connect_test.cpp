// Connect outcomes, the address family and SetTimeout, from scripts in a real
// main state.
#include <atomic>

#include "platform/base/ThreadId.h"
#include "qzsocket_fixture.h"

namespace kvl::test {
namespace {

std::string Port(int port) { return std::to_string(port); }

// Each attempt is reported once, by the Update after it ends; ConnectError is
// readable during the event only.  A time-out closes the socket for good.
TEST_F(SocketTest, ConnectOutcomesAreReportedOnceWithTheirText) {
  StartHost();
  ServerProcess echo({"--mode", "echo"}), noaccept({"--mode", "noaccept"});
  ASSERT_NE(echo.port, 0);
  ASSERT_NE(noaccept.port, 0);
  Lua("ok = Open('ok', " + Port(echo.port) + ", 1000)");
  Lua("ok.key = 7 ok.sendIndex = 3 ok.reciveindex = 3");
  // A second Connect fails at once (the first is pending or done) and leaves the first current.
  Lua("ok:Connect('127.0.0.1', " + Port(echo.port) + ", 1000)");
  EXPECT_EQ(Eval("ok.key .. ',' .. ok.sendIndex .. ',' .. ok.reciveindex"), "0,0,0");
  Lua("refused = Open('refused', " + Port(ClosedPort()) + ")");
  Lua("hang = Open('hang', " + Port(noaccept.port) + ", 1500)");
  // Time-outs run one at a time in deadline order on one timer thread, and ok's
  // (1 s) was scheduled before hang's (1.5 s): once hang's time-out is reported,
  // ok's has run too, and the frames after it show whether it reported anything.
  // ok's time-out is long enough for its connect to finish on a loaded machine.
  ASSERT_TRUE(FramesUntil("Count('ok') >= 2 and Count('refused') >= 1 and Count('hang') >= 1"));
  Frames(10);
  EXPECT_EQ(Log("ok"), "3:nil|2");
  EXPECT_EQ(Log("refused"), "3:Socket Connect Error: Failure!");
  EXPECT_EQ(Log("hang"), "3:Socket Connect Error: Timeout!");
  EXPECT_EQ(Eval("ok.Connected and not ok.IsConnecting"), "true");
  EXPECT_EQ(Eval("refused.ConnectError == nil and not refused.IsConnecting and not refused.Connected"), "true");
  EXPECT_EQ(Eval("hang.mSocket.Connected"), "false");
  std::string logged;
  engine::HookId hook = engine::Debug::AddLogHook(
      [&](const std::string& m, const std::string&, engine::LogType) { logged += m; });
  Lua("hang:Connect('127.0.0.1', " + Port(echo.port) + ", 5000)");
  engine::Debug::RemoveLogHook(hook);
  EXPECT_EQ(Log("hang"), "3:Socket Connect Error: Timeout!|3:nil");
  EXPECT_NE(logged.find("Socket Connect Error:the socket is closed"), std::string::npos) << logged;
}

// Attempts that cannot start fail inside Connect, with a log line and no
// ConnectError; IsConnecting stays true and no later report comes.
TEST_F(SocketTest, ConnectThatCannotStartFailsAtOnce) {
  StartHost();
  ServerProcess server({"--mode", "echo"});
  ASSERT_NE(server.port, 0);
  std::vector<std::string> logged;
  engine::HookId hook = engine::Debug::AddLogHook(
      [&](const std::string& m, const std::string&, engine::LogType) { logged.push_back(m); });
  const std::string p = Port(server.port);
  struct Case {
    const char* name;
    std::string args;
  } cases[] = {{"empty", "'', " + p + ", 1000"},          {"port0", "'127.0.0.1', 0, 1000"},
               {"port65536", "'127.0.0.1', 65536, 1000"}, {"time0", "'127.0.0.1', " + p + ", 0"},
               {"timeneg", "'127.0.0.1', " + p + ", -5"},  {"v6literal", "'::1', " + p + ", 1000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    logged.clear();
    Lua(std::string("s = QzSocket.New() sockets[#sockets + 1] = s names[s] = '") + c.name + "' s:Connect(" + c.args +
        ")");
    EXPECT_EQ(Log(c.name), "3:nil");
    EXPECT_EQ(Eval("s.IsConnecting"), "true");
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back().rfind("Socket Connect Error:", 0), 0u) << logged.back();
  }
  engine::Debug::RemoveLogHook(hook);
  Frames(20);
  for (const auto& c : cases) EXPECT_EQ(Log(c.name), "3:nil") << c.name;
}

// After a failed attempt or a lost connection the same socket connects again
// (by name or address); on a live connection a new Connect fails at once.
TEST_F(SocketTest, AFailedOrLostSocketConnectsAgain) {
  StartHost();
  ServerProcess echo({"--mode", "echo"});
  ASSERT_NE(echo.port, 0);
  Lua("s = Open('s', " + Port(ClosedPort()) + ")");
  ASSERT_TRUE(FramesUntilEvents("s", 1));
  EXPECT_EQ(Log("s"), "3:Socket Connect Error: Failure!");
  Peer peer;  // aborts the connection once it has been reported
  Lua("log.s = {} s:Connect('localhost', " + Port(peer.port()) + ", 5000)");
  ASSERT_TRUE(peer.Accept());
  ASSERT_TRUE(FramesUntilEvents("s", 1));
  EXPECT_EQ(Log("s"), "2");
  peer.Reset();
  Lua("log.s = {}");
  ASSERT_TRUE(SendUntilEvents("s", "Frame('hello?')", 1));
  EXPECT_EQ(Log("s").rfind("30:send error!", 0), 0u) << Log("s");
  EXPECT_EQ(Eval("s.Connected"), "false");
  Lua("log.s = {} s:Connect('127.0.0.1', " + Port(echo.port) + ", 5000)");
  ASSERT_TRUE(FramesUntilEvents("s", 1));
  Lua("s:SendData(Frame('back'))");
  ASSERT_TRUE(FramesUntilEvents("s", 2));
  Lua("s:Connect('127.0.0.1', " + Port(echo.port) + ", 5000)");
  EXPECT_EQ(Log("s"), "2|4:back|3:nil");
  EXPECT_EQ(Eval("s.Connected"), "true");
}

bool HaveIpv6Loopback() {
  asio::io_context io;
  asio::ip::tcp::acceptor a(io);
  std::error_code ec;
  a.open(asio::ip::tcp::v6(), ec);
  if (!ec) a.bind({asio::ip::address_v6::loopback(), 0}, ec);
  return !ec;
}

// IPv6 only when the probe host's first address is IPv6 and UseIpV6 is true;
// either family reaches the IPv4 loopback by address and by name.
TEST_F(SocketTest, AddressFamilyFollowsTheProbeAndUseIpV6) {
  StartHost();
  ServerProcess server({"--mode", "echo", "--clients", "0"});
  ASSERT_NE(server.port, 0);
  const char* v6 = HaveIpv6Loopback() ? "InterNetworkV6" : "InterNetwork";
  struct Case {
    const char* probe;
    const char* global;
    const char* family;
  } cases[] = {{"127.0.0.1", "true", "InterNetwork"}, {"::1", "nil", "InterNetwork"},
               {"::1", "'yes'", "InterNetwork"},      {"::1", "false", "InterNetwork"},
               {"::1", "true", v6},                   {"", "true", "InterNetwork"}};  // "": a failed lookup
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.probe) + ", " + c.global);
    ::setenv("KVL_SOCKET_PROBE_HOST", c.probe, 1);
    std::string a = "a", b = "b";
    a += std::to_string(n);
    b += std::to_string(n++);
    Lua(std::string("UseIpV6 = ") + c.global + " " + a + " = Open('" + a + "', " + Port(server.port) + ")");
    Lua(b + " = Open('" + b + "', " + Port(server.port) + ", 5000, 'localhost')");
    ::unsetenv("KVL_SOCKET_PROBE_HOST");
    EXPECT_EQ(Eval(a + ".mSocket.AddressFamily"), c.family);
    ASSERT_TRUE(FramesUntil("Count('" + a + "') >= 1 and Count('" + b + "') >= 1"));
    EXPECT_EQ(Log(a), "2");
    EXPECT_EQ(Log(b), "2");
  }
}

// A socket made where no main state exists reports nothing, ever; it still
// connects, sends and reads.
TEST_F(SocketTest, WithoutAMainStateTheSocketIsIpv4AndSendsNoEvents) {
  ServerProcess server({"--mode", "echo"});
  ASSERT_NE(server.port, 0);
  lua::LuaState pregame;
  pregame.OpenLibs();
  BindNet(pregame);
  pregame.DoString("UseIpV6 = true called = 0 function AppearEvent() called = called + 1 end");
  pregame.DoString("s = QzSocket.New() s:Connect('127.0.0.1', " + Port(server.port) + ", 5000)");
  EXPECT_EQ(pregame.GetGlobal("called").AsNumber(), 0);
  auto until = [&](const std::string& expr) {
    for (int i = 0; i < kWaitMs; ++i) {
      pregame.DoString("s:Update() done = " + expr);
      if (pregame.GetGlobal("done").Get<bool>()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  };
  ASSERT_TRUE(until("s.Connected"));
  pregame.DoString(R"lua(
    family = s.mSocket.AddressFamily
    local f = QzByteArray.New(11) f:WriteShort(0) f:WriteShort(9) f:WriteBytes('quiet')
    sent = s:SendData(f)
    empty = s:SendData(QzByteArray.New(8))
  )lua");
  ASSERT_TRUE(until("s.reciveindex == 1"));
  EXPECT_EQ(pregame.GetGlobal("family").Get<std::string>(), "InterNetwork");
  EXPECT_EQ(pregame.GetGlobal("sent").AsNumber(), 9);
  EXPECT_EQ(pregame.GetGlobal("empty").AsNumber(), 0);
  EXPECT_EQ(pregame.GetGlobal("called").AsNumber(), 0);
}

// A script function given to SetTimeout reaches its state only through the
// main-thread queue; a native action runs on the timer thread.
TEST_F(SocketTest, SetTimeoutRunsScriptFunctionsOnTheMainThread) {
  StartHost();
  lua_State* L = manager_->luaState()->L();
  static std::uint32_t mainThread;
  mainThread = base::CurrentThreadId();
  lua_pushcfunction(L, [](lua_State* l) -> int {
    lua_pushboolean(l, base::CurrentThreadId() == mainThread);
    return 1;
  });
  lua_setglobal(L, "OnMainThread");
  Lua("runs = {} QzSocket.SetTimeout(1.5, function() runs[#runs + 1] = OnMainThread() end)");
  ASSERT_TRUE(FramesUntil("#runs >= 1"));
  Frames(20);
  EXPECT_EQ(Eval("#runs .. ',' .. tostring(runs[1])"), "1,true");
  for (const char* bad : {"0", "-1", "0/0", "3e9"}) {
    Lua(std::string("ok, err = pcall(QzSocket.SetTimeout, ") + bad + ", function() end)");
    EXPECT_EQ(Eval("ok"), "false") << bad;
    EXPECT_NE(Eval("err").find("SetTimeout: interval must be a positive number"), std::string::npos) << Eval("err");
  }
  Lua("ok, err = pcall(QzSocket.SetTimeout, 5, 42)");
  EXPECT_NE(Eval("err").find("base.Action expected, got number"), std::string::npos) << Eval("err");
  // A callback object of the plain action, and of another row, which is refused.
  Lua("QzSocket.SetTimeout(1, base.Action(function() runs[#runs + 1] = 'object' end))");
  ASSERT_TRUE(FramesUntil("#runs >= 2"));
  EXPECT_EQ(Eval("runs[2]"), "object");
  Lua("ok, err = pcall(QzSocket.SetTimeout, 5, base.Action_int(function() end))");
  EXPECT_NE(Eval("err").find("base.Action expected, got base.Action<int>"), std::string::npos) << Eval("err");

  std::atomic<std::uint32_t> thread{0};
  QzSocket::SetTimeout(1, [&] { thread = base::CurrentThreadId(); });
  for (int i = 0; i < kWaitMs && thread == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_NE(thread, 0u);
  EXPECT_NE(thread, mainThread);
}

}  // namespace
}  // namespace kvl::test
