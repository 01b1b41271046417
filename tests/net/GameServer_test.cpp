// Drives kvl-gameserver's modes over loopback with a plain POSIX client.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "net/SocketFrame.h"

// POSIX leaves this declaration to the program; posix_spawn below hands the environment on to the
// server.
extern char** environ;

namespace kvl {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int kWaitMs = 5000;  // bound on every wait for the server; never reached when things work

const std::string kServer = std::string(KVL_BIN_DIR) + "/kvl-gameserver";

Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// True also when the peer hung up or the socket failed, since poll reports those without being
// asked. The read that follows then sees the end or the error.
bool WaitReadable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, ms) == 1;
}

// Owns one server child and the read end of its stdout pipe. The constructor returns once the
// server has announced its port or failed to; the destructor makes sure the child is ended and
// reaped.
class ServerProcess {
 public:
  // Starts the server and reads its "listening <port>" line; port 0 on failure.
  explicit ServerProcess(std::vector<std::string> args) {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    args.insert(args.begin(), kServer);
    args.insert(args.end(), {"--max-seconds", "30"});
    // The pointers refer into the strings of args, so args must not grow or change from here until
    // the spawn is done.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, kServer.c_str(), &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    // The parent's write end is closed just above, so a server that exits without a word gives end
    // of stream here instead of a full wait.
    out_ = out[0];
    std::string line;
    char c;
    // Reads single bytes to stop right at the newline. The 64-character bound ends the loop if the
    // server prints something else without a line break.
    while (pid_ > 0 && line.size() < 64 && WaitReadable(out_, kWaitMs) && ::read(out_, &c, 1) == 1 && c != '\n')
      line += c;
    // "listening " is 10 characters long, so "listening 40123" gives port 40123. Anything else
    // leaves port at 0.
    if (line.rfind("listening ", 0) == 0) port = std::stoi(line.substr(10));
  }
  ~ServerProcess() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGTERM);
      int status;
      // SIGTERM gets up to kWaitMs to work; after that SIGKILL is sent, and the blocking waitpid
      // reaps the child so no zombie stays behind.
      if (!WaitExit(status)) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
      }
    }
    if (out_ >= 0) ::close(out_);
  }
  // Waits, bounded, for the server to end by itself.
  bool WaitExit(int& status) {
    // 500 polls, 10 ms apart, make up the 5000 ms of kWaitMs.
    for (int i = 0; i < kWaitMs / 10; ++i) {
      // Recording the exit keeps the destructor from signalling a pid that is already reaped and
      // may belong to another process.
      if (::waitpid(pid_, &status, WNOHANG) == pid_) return exited_ = true;
      ::usleep(10000);
    }
    return false;
  }

  int port = 0;

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  bool exited_ = false;
};

// Copies each body out of the array it is handed, so the tests can compare bodies after reading
// has moved on.
struct Collector final : FrameSink {
  std::vector<Bytes> bodies;
  void OnFrame(QzByteArray& body) override {
    auto c = body.Content();
    bodies.emplace_back(c.begin(), c.end());
  }
};

// One TCP connection with a codec for both directions. Key and index must equal those given to the
// server, because the masks on both ends are derived from them.
class Client {
 public:
  explicit Client(std::uint16_t key = 0, int index = 0) {
    codec.key = key;
    codec.sendIndex = codec.reciveindex = index;
  }
  ~Client() { Close(); }

  // errno of a failed connect, 0 on success.
  int Connect(int port, bool v6 = false, bool blocking = true) {
    fd_ = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
    // Must come before connect, so that the call returns EINPROGRESS at once instead of waiting
    // for an answer.
    if (!blocking) ::fcntl(fd_, F_SETFL, O_NONBLOCK);
    sockaddr_storage ss{};
    socklen_t len;
    if (v6) {
      auto* a = reinterpret_cast<sockaddr_in6*>(&ss);
      a->sin6_family = AF_INET6;
      a->sin6_port = htons(static_cast<std::uint16_t>(port));
      a->sin6_addr = in6addr_loopback;
      len = sizeof *a;
    } else {
      auto* a = reinterpret_cast<sockaddr_in*>(&ss);
      a->sin_family = AF_INET;
      a->sin_port = htons(static_cast<std::uint16_t>(port));
      a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      len = sizeof *a;
    }
    return ::connect(fd_, reinterpret_cast<sockaddr*>(&ss), len) == 0 ? 0 : errno;
  }

  void Send(const Bytes& body) {
    // Build makes the frame and MaskForSend then masks it and moves sendIndex on, so the calls to
    // Send must follow the order the server is to read in.
    auto f = SocketFrame::Build(body);
    codec.MaskForSend(*f);
    auto c = f->Content();
    // MSG_NOSIGNAL turns a write to a closed connection into an error the assertion reports,
    // instead of a SIGPIPE that ends the whole test program.
    ASSERT_EQ(::send(fd_, c.data(), c.size(), MSG_NOSIGNAL), static_cast<ssize_t>(c.size()));
  }

  // Receives once what is waiting; false at end of stream, on error or when nothing came.
  bool Pump() {
    // A timeout leaves closedByPeer false, which is how ReadToEnd tells silence from an ended
    // stream.
    if (!WaitReadable(fd_, kWaitMs)) return false;
    std::uint8_t buf[65536];
    ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) {
      // 0 stands for an orderly end and a nonzero value for a failure such as ECONNRESET. Both set
      // closedByPeer.
      lastErrno = n < 0 ? errno : 0;
      closedByPeer = true;
      return false;
    }
    in.Append(std::span(buf, static_cast<std::size_t>(n)));
    return true;
  }

  // Reads until `want` frames arrived, a frame is refused or the stream ends.
  ReadResult Read(std::size_t want) {
    ReadResult r;
    for (int rounds = 0; rounds < 100000; ++rounds) {
      // Decodes what is already buffered before touching the socket, because one recv may have
      // brought several frames and waiting for more would then time out.
      r = codec.Update(in, got);
      if (r.code != ReadResult::Ok || got.bodies.size() >= want) return r;
      // A call that delivered something may have left whole frames behind, so the socket is read
      // only after a call that delivered nothing.
      if (r.delivered == 0 && !Pump()) return r;
    }
    return r;
  }

  // Reads, dropping what comes, until the peer ends the stream.
  bool ReadToEnd() {
    for (int i = 0; i < 1000; ++i)
      if (!Pump()) return closedByPeer;
    return false;
  }

  void Close() {
    if (fd_ >= 0) ::close(fd_);
    // Makes a second Close harmless, as when a test closes the client and the destructor runs
    // later.
    fd_ = -1;
  }
  int fd() const { return fd_; }

  FrameCodec codec;
  MemorySource in;
  Collector got;
  bool closedByPeer = false;
  int lastErrno = 0;

 private:
  int fd_ = -1;
};

bool HaveIpv6Loopback() {
  int fd = ::socket(AF_INET6, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in6 a{};
  a.sin6_family = AF_INET6;
  a.sin6_addr = in6addr_loopback;
  // Opening an IPv6 socket can succeed on a host without the ::1 address, so the probe binds to
  // it. Port 0 lets the system pick a free one.
  bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

class GameServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so a build without the server binary
    // skips these tests.
    if (!std::filesystem::exists(kServer)) GTEST_SKIP() << "no " << kServer;
  }
  // A running server in `mode`, with a connected client; fails the test otherwise.
  void Start(std::vector<std::string> args, std::uint16_t key = 0, int index = 0, bool v6 = false) {
    // On a second call in one test the new server is started before the old one is stopped, and
    // the old client is replaced only after that.
    server_ = std::make_unique<ServerProcess>(std::move(args));
    ASSERT_NE(server_->port, 0) << "server did not start";
    client_ = std::make_unique<Client>(key, index);
    ASSERT_EQ(client_->Connect(server_->port, v6), 0);
  }
  // Members are destroyed in reverse order: the client hangs up first, then the server is stopped.
  std::unique_ptr<ServerProcess> server_;
  std::unique_ptr<Client> client_;
};

TEST_F(GameServerTest, EchoOverBothFamiliesWithKeyAndIndex) {
  // The empty body must not come last: the codec reads a bare header only once another byte waits
  // behind it, and here the next frame supplies it.
  const std::vector<Bytes> sent = {Text("first"), Bytes{}, Text("\xE4\xBD\xA0\xE5\xA5\xBD"), Bytes(3000, 0x5C)};
  // Starting at index 62, the four messages use counters 62 to 65, so the second case crosses the
  // end of the 64-entry mask table.
  struct Case {
    bool v6;
    std::uint16_t key;
    int index;
  } cases[] = {{false, 0, 0}, {true, 0x1234, 62}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v6 ? "::1" : "127.0.0.1");
    if (c.v6 && !HaveIpv6Loopback()) continue;
    Start({"--mode", "echo", "--key", std::to_string(c.key), "--index", std::to_string(c.index)}, c.key, c.index,
          c.v6);
    for (const auto& b : sent) client_->Send(b);
    EXPECT_EQ(client_->Read(sent.size()).code, ReadResult::Ok);
    EXPECT_EQ(client_->got.bodies, sent);
    EXPECT_EQ(client_->codec.reciveindex, c.index + 4);
  }
}

TEST_F(GameServerTest, SplitWritesStillMakeWholeFrames) {
  Start({"--mode", "split"});
  client_->Send(Text("one byte at a time"));
  client_->Send(Text("and again"));
  client_->Read(2);
  EXPECT_EQ(client_->got.bodies, (std::vector<Bytes>{Text("one byte at a time"), Text("and again")}));
}

TEST_F(GameServerTest, CoalescedFramesAllComeInOneUpdate) {
  Start({"--mode", "coalesce", "4"});
  const Bytes body = Text("quad");
  client_->Send(body);
  // Four header bytes and four body bytes make 8 per frame, so 32 bytes are expected.
  const std::size_t expect = 4 * (4 + body.size());
  // Gathers all the bytes without decoding any; otherwise the frames could be spread over several
  // Update calls and the count below would not hold.
  while (client_->in.Available() < expect && client_->Pump()) {
  }
  ASSERT_EQ(client_->in.Available(), expect);
  EXPECT_EQ(client_->codec.Update(client_->in, client_->got).delivered, 4);
  EXPECT_EQ(client_->got.bodies, std::vector<Bytes>(4, body));
}

TEST_F(GameServerTest, BodyLimit) {
  Start({"--mode", "body30720"});
  EXPECT_EQ(client_->Read(1).code, ReadResult::Ok);
  ASSERT_EQ(client_->got.bodies.size(), 1u);
  ASSERT_EQ(client_->got.bodies[0].size(), 30720u);
  // Follows the server's byte pattern modulo 256, so a lost or shifted part of the body shows up,
  // not just a wrong size.
  for (std::size_t i = 0; i < 30720; ++i) ASSERT_EQ(client_->got.bodies[0][i], static_cast<std::uint8_t>(i * 7 + 1));

  // Start makes a new Client too, so the frame collected above does not count in the checks below.
  Start({"--mode", "body30721"});
  auto r = client_->Read(1);
  EXPECT_EQ(r.code, ReadResult::Oversize);
  EXPECT_EQ(r.bodyLength, 30721);
  EXPECT_EQ(client_->codec.OversizeText(r.bodyLength), "receive 30K date!L:30721key:0index:0");
  EXPECT_TRUE(client_->got.bodies.empty());
}

TEST_F(GameServerTest, ShortLengthIsRefused) {
  Start({"--mode", "shortlen"});
  auto r = client_->Read(1);
  EXPECT_EQ(r.code, ReadResult::BadLength);
  // The length on the wire includes the 4 header bytes, so a length of 2 is reported as a body of
  // -2.
  EXPECT_EQ(r.bodyLength, 2 - 4);
}

TEST_F(GameServerTest, ManyFramesWrapTheMaskTable) {
  // The key is given twice, as text for the server and as a number for the client, and both must
  // agree. Seventy frames run past the 64 mask entries.
  Start({"--mode", "many", "--key", "0xF00D"}, 0xF00D);
  client_->Read(70);
  ASSERT_EQ(client_->got.bodies.size(), 70u);
  for (int i = 0; i < 70; ++i) {
    // Each body holds its own number and then zero-terminated text, which shows that no frame was
    // lost, doubled or reordered.
    QzByteArray b(128);
    b.Append(client_->got.bodies[i]);
    EXPECT_EQ(b.ReadInt(), i);
    EXPECT_EQ(b.ReadUTF(), "frame " + std::to_string(i));
  }
}

TEST_F(GameServerTest, CloseAfterEchoesThenEnds) {
  Start({"--mode", "closeafter", "2"});
  for (const char* t : {"a1", "b2", "c3"}) client_->Send(Text(t));
  // Asks for one frame more than the server will echo, so Read goes on until the end of the stream
  // and sets closedByPeer.
  client_->Read(3);
  EXPECT_EQ(client_->got.bodies, (std::vector<Bytes>{Text("a1"), Text("b2")}));
  EXPECT_TRUE(client_->closedByPeer);
  EXPECT_EQ(client_->lastErrno, 0);  // an orderly end, not a reset
}

TEST_F(GameServerTest, ResetAbortsTheConnection) {
  Start({"--mode", "reset", "1"});
  client_->Send(Text("ping"));
  client_->Read(1);
  EXPECT_EQ(client_->got.bodies, std::vector<Bytes>{Text("ping")});
  // The echo has already been read, so this waits for the abort itself, whose errno is checked
  // next.
  EXPECT_TRUE(client_->ReadToEnd());
  EXPECT_EQ(client_->lastErrno, ECONNRESET);
}

TEST_F(GameServerTest, NoAcceptLeavesConnectsPending) {
  // Starts the server directly because Start would use a blocking connect and require it to
  // succeed.
  ServerProcess server({"--mode", "noaccept"});
  ASSERT_NE(server.port, 0);
  Client c;
  ASSERT_EQ(c.Connect(server.port, false, false), EINPROGRESS);
  pollfd p{c.fd(), POLLOUT, 0};
  // POLLOUT would report a finished connect, whether accepted or refused. No event in 300 ms means
  // it is still pending.
  EXPECT_EQ(::poll(&p, 1, 300), 0) << "the connect was answered";
}

TEST_F(GameServerTest, DemoAnswersHelloAndPing) {
  Start({"--mode", "demo"});
  QzByteArray hello(64), ping(16);
  hello.WriteShort(1);
  hello.WriteUTF("hello");
  ping.WriteShort(2);
  ping.WriteInt(42);
  client_->Send(Bytes(hello.Content().begin(), hello.Content().end()));
  client_->Send(Bytes(ping.Content().begin(), ping.Content().end()));
  // Little-endian short 9, a type the server does not know; it is answered with type -1 and a
  // text.
  client_->Send(Bytes{9, 0});
  client_->Read(3);
  ASSERT_EQ(client_->got.bodies.size(), 3u);
  // The replies can be joined in one buffer, since every field has a fixed size or a terminator
  // and reading one ends where the next begins.
  QzByteArray r(256);
  for (const auto& b : client_->got.bodies) r.Append(b);
  EXPECT_EQ(r.ReadShort(), 1);
  EXPECT_EQ(r.ReadUTF(), "Welcome aboard, captain!");
  EXPECT_GE(r.ReadInt(), 0);
  EXPECT_EQ(r.ReadShort(), 2);
  EXPECT_EQ(r.ReadInt(), 42);
  EXPECT_GE(r.ReadInt(), 0);
  EXPECT_EQ(r.ReadShort(), -1);
  EXPECT_EQ(r.ReadUTF(), "unknown message 9");
}

TEST_F(GameServerTest, SingleClientServerExitsWhenItsClientLeaves) {
  Start({"--mode", "echo"});
  // Closing here also makes the fixture's later Close a no-op. The server must then end by itself,
  // with no signal sent.
  client_->Close();
  int status = 0;
  ASSERT_TRUE(server_->WaitExit(status));
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(GameServerTest, BadFramesAndArgumentsAreRefused) {
  Start({"--mode", "echo"});
  // XOR with the mask of counter 0 cancels out on the server, which then reads a length of 3.
  const std::uint16_t len = 3 ^ client_->codec.Mask(0);  // a frame length below 4
  const std::uint8_t garbage[] = {0, 0, static_cast<std::uint8_t>(len), static_cast<std::uint8_t>(len >> 8), 1, 2, 3};
  // Goes straight to the socket, past the codec, which would have built a valid frame.
  ASSERT_EQ(::send(client_->fd(), garbage, sizeof garbage, MSG_NOSIGNAL), 7);
  EXPECT_TRUE(client_->ReadToEnd());  // the server drops the client

  for (std::vector<std::string> bad : {std::vector<std::string>{"--mode", "bogus"}, {"--port", "70000"}, {"--count", "-1"}}) {
    ServerProcess s(bad);
    // A server that rejects its arguments prints no listening line, so port stays 0; exit status 2
    // tells this from other failures.
    EXPECT_EQ(s.port, 0);
    int status = 0;
    ASSERT_TRUE(s.WaitExit(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
  }
}

}  // namespace
}  // namespace kvl
