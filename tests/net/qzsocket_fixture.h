#pragma once
// Shared pieces of the QzSocket tests: the loopback game server as a child
// process, a hand-driven loopback peer, and a started LuaManager whose scripts
// open, update and feed sockets and note every event.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <asio.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "host/HostFixture.h"
#include "net/CRC16Wrap.h"
#include "net/QzByteArrayWrap.h"
#include "net/QzSocket.h"
#include "net/QzSocketWrap.h"
#include "platform/lua_engine/Bind.h"
#include "script/callbacks/DelegateFactory.h"

extern char** environ;

namespace kvl::test {

using Bytes = std::vector<std::uint8_t>;
inline constexpr int kWaitMs = 20000;  // bound of every wait; never reached when things work

inline Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }

inline const std::string& ServerPath() {
  static const std::string path = std::string(KVL_BIN_DIR) + "/kvl-gameserver";
  return path;
}

// kvl-gameserver in one mode; `port` is 0 when it did not start.
class ServerProcess {
 public:
  explicit ServerProcess(std::vector<std::string> args) {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    args.insert(args.begin(), ServerPath());
    args.insert(args.end(), {"--max-seconds", "30"});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, ServerPath().c_str(), &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    out_ = out[0];
    std::string line;
    char c;
    pollfd p{out_, POLLIN, 0};
    while (pid_ > 0 && line.size() < 64 && ::poll(&p, 1, kWaitMs) == 1 && ::read(out_, &c, 1) == 1 && c != '\n')
      line += c;
    if (line.rfind("listening ", 0) == 0) port = std::stoi(line.substr(10));
  }
  ~ServerProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status;
      for (int i = 0; i < kWaitMs && ::waitpid(pid_, &status, WNOHANG) == 0; ++i) ::usleep(1000);
      if (::waitpid(pid_, &status, WNOHANG) == 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
      }
    }
    if (out_ >= 0) ::close(out_);
  }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int port = 0;

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

// A loopback peer the test drives by hand: it accepts one client and writes
// exactly the bytes the test asks for, masked as the game server would.
class Peer {
 public:
  Peer() : acceptor_(io_, asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), 0)) {
    acceptor_.non_blocking(true);
  }
  int port() const { return acceptor_.local_endpoint().port(); }

  // Waits, bounded, for the client.
  bool Accept() {
    for (int i = 0; i < kWaitMs; ++i) {
      std::error_code ec;
      acceptor_.accept(peer_, ec);
      if (!ec) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  // The bytes of a masked frame holding `body`, advancing the send counter.
  Bytes Frame(const Bytes& body) {
    auto f = SocketFrame::Build(body);
    codec.MaskForSend(*f);
    auto c = f->Content();
    return Bytes(c.begin(), c.end());
  }
  void Write(const Bytes& bytes) { asio::write(peer_, asio::buffer(bytes)); }
  // Writes `bytes` in writes of `chunk` bytes until done or the client is gone.
  void WriteInChunks(const Bytes& bytes, std::size_t chunk) {
    std::error_code ec;
    for (std::size_t at = 0; at < bytes.size() && !ec; at += chunk)
      asio::write(peer_, asio::buffer(bytes.data() + at, std::min(chunk, bytes.size() - at)), ec);
  }
  // Aborts the connection (RST).
  void Reset() {
    std::error_code ec;
    peer_.set_option(asio::socket_base::linger(true, 0), ec);
    peer_.close(ec);
  }
  // Reads exactly n bytes; the client has sent them already.
  Bytes Read(std::size_t n) {
    Bytes b(n);
    asio::read(peer_, asio::buffer(b));
    return b;
  }

  FrameCodec codec;

 private:
  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_;
  asio::ip::tcp::socket peer_{io_};
};

// A loopback port nobody listens on.
inline int ClosedPort() {
  asio::io_context io;
  asio::ip::tcp::acceptor a(io, asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), 0));
  return a.local_endpoint().port();
}

// Registers the net classes into the global table of every state built.
inline void BindNet(lua::LuaState& state) {
  lua::Registrar r(state);
  r.BeginModule("");
  QzByteArrayWrap::Register(state);
  CRC16Wrap::Register(state);
  QzSocketWrap::Register(state);
  r.EndModule();
}

// The start module of the socket tests.  Scripts open named sockets with Open;
// every frame's AppearEvent(nil, 6) updates each of them once; every event is
// noted under its socket's name, which also proves the socket came as itself.
inline constexpr const char* kHarness = R"lua(
function dumpstack(e) return tostring(e) end
log, sockets, names = {}, {}, {}
function note(name, s)
  log[name] = log[name] or {}
  table.insert(log[name], s)
end
function Log(name) return table.concat(log[name] or {}, "|") end
function Count(name) return #(log[name] or {}) end
function Pattern(n)
  local t = {}
  for i = 0, n - 1 do t[#t + 1] = string.char((i * 7 + 1) % 256) end
  return table.concat(t)
end
function Body(buf) return buf:Readbytes(buf.length):ToLuaString() end
function Show(body)
  if #body <= 64 then return body end
  return "<" .. #body .. (body == Pattern(#body) and " pattern>" or " other>")
end
-- An unmasked frame: word 0, the length L, the body.
function Frame(body)
  local f = QzByteArray.New(#body + 6)
  f:WriteShort(0)
  f:WriteShort(#body + 4)
  f:WriteBytes(body)
  return f
end
function Open(name, port, time, host)
  local s = QzSocket.New()
  sockets[#sockets + 1] = s
  names[s] = name
  s:Connect(host or "127.0.0.1", port, time or 5000)
  return s
end
function AppearEvent(obj, code, a, b)
  if code == 6 then
    for _, s in ipairs(sockets) do
      local ok, err = pcall(s.Update, s)
      if not ok then note(names[s], "error:" .. tostring(err)) end
    end
    return
  end
  local name = names[obj]
  if not name then return end
  if code == 2 then note(name, "2")
  elseif code == 3 then note(name, "3:" .. tostring(obj.ConnectError))
  elseif code == 4 then note(name, "4:" .. Show(Body(a)))
  elseif code == 30 then note(name, "30:" .. a .. (b and (" +" .. Show(Body(b))) or ""))
  else note(name, "?" .. tostring(code)) end
end
)lua";

// The callback bridge, with the base library's constructors (base.Action ...).
inline void StartBridge(lua::LuaState& state) {
  DelegateFactory::Init(state);
  lua::Registrar r(state);
  r.BeginModule("");
  r.BeginModule("base");
  DelegateFactory::AddConstructors(r, "base");
  r.EndModule();
  r.EndModule();
}

// A started main state running kHarness, driven frame by frame.
class SocketTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    if (!std::filesystem::exists(ServerPath())) GTEST_SKIP() << "no " << ServerPath();
    lua::LuaClient::SetRegistrationHooks(&BindNet, &StartBridge);
  }
  void TearDown() override {
    manager_.reset();
    lua::LuaClient::SetRegistrationHooks({}, {});
    HostTest::TearDown();
  }

  // Starts the main state; `before` runs in it before the start module (globals it reads).
  void StartHost(const std::string& before = "") {
    InstallScripts(kHarness);
    manager_ = MakeLuaManager();
    if (!before.empty()) Lua(before);
    player_->RunFrame();
    ASSERT_TRUE(LuaManager::IsInit);
  }

  void Lua(const std::string& chunk) { manager_->luaState()->DoString(chunk); }
  // tostring() of a Lua expression.
  std::string Eval(const std::string& expr) {
    Lua("__result = tostring(" + expr + ")");
    return manager_->luaState()->GetGlobal("__result").Get<std::string>();
  }
  std::string Log(const std::string& name) { return Eval("Log('" + name + "')"); }
  // Runs frames, bounded, until the Lua expression holds.
  bool FramesUntil(const std::string& expr) {
    for (int i = 0; i < kWaitMs; ++i) {
      player_->RunFrame();
      if (Eval(expr) == "true") return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  // Sends `frame` from socket `name`, without frames in between (an Update could meet a
  // peer's reset first, on its receive side), until the socket has seen n events.
  bool SendUntilEvents(const std::string& name, const std::string& frame, int n) {
    const std::string expr = "(function() " + name + ":SendData(" + frame + ") return Count('" + name +
                             "') >= " + std::to_string(n) + " end)()";
    for (int i = 0; i < kWaitMs; ++i) {
      if (Eval(expr) == "true") return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  bool FramesUntilEvents(const std::string& name, int n) {
    return FramesUntil("Count('" + name + "') >= " + std::to_string(n));
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) player_->RunFrame();
  }
  // The native socket behind a Lua global, to wait on the bytes waiting at it.
  std::shared_ptr<QzSocket> Native(const std::string& global) {
    lua_State* L = manager_->luaState()->L();
    lua_getglobal(L, global.c_str());
    auto s = lua::ToSharedObject<QzSocket>(L, -1);
    lua_pop(L, 1);
    return s;
  }
  static bool WaitAvailable(QzSocket& s, std::size_t n) {
    for (int i = 0; i < kWaitMs; ++i) {
      if (s.mSocket->Available() >= n) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  std::shared_ptr<LuaManager> manager_;
};

}  // namespace kvl::test
