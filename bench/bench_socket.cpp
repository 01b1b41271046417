// Frames delivered to a Lua AppearEvent per second through QzSocket::Update,
// over loopback, against a C++ loop that only reads and unmasks the same
// stream; and heap allocations per delivered frame on the native side.
#include <benchmark/benchmark.h>
#include <sys/socket.h>

#include <asio.hpp>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <optional>
#include <thread>

#include "host/Config.h"
#include "host/LuaManager.h"
#include "net/CRC16Wrap.h"
#include "net/FrameMask.h"
#include "net/QzByteArrayWrap.h"
#include "net/QzSocket.h"
#include "net/QzSocketWrap.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Player.h"
#include "platform/lua/LuaConst.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/bind/Registrar.h"
#include "CountingNew.h"


namespace {

namespace fs = std::filesystem;
using asio::ip::tcp;
using Bytes = std::vector<std::uint8_t>;

// A loopback peer writing masked frames of one body size without end, in large
// writes so the reader, not the writer, sets the pace.  64 frames cover every
// mask of key 0, so the cycle repeats as is.
class FrameWriter {
 public:
  // Port 0 lets the system pick a free port, which port() reads back for the client. One codec
  // masks the whole cycle, so the masks advance from frame to frame.
  explicit FrameWriter(int bodySize) : acceptor_(io_, tcp::endpoint(asio::ip::address_v4::loopback(), 0)) {
    kvl::FrameCodec codec;
    const Bytes body(static_cast<std::size_t>(bodySize), 0x5A);
    for (int i = 0; i < kvl::FrameMask::TableSize; ++i) {
      auto f = kvl::SocketFrame::Build(body);
      codec.MaskForSend(*f);
      auto c = f->Content();
      cycle_.insert(cycle_.end(), c.begin(), c.end());
    }
    // A separate copy, because inserting a vector's own range into itself is not allowed. Whole
    // cycles are appended until there is at least 1 MiB, so the mask sequence still fits where one
    // write ends and the next begins. Bodies of 30720 bytes exceed that with one cycle.
    const Bytes one = cycle_;
    while (cycle_.size() < (1u << 20)) cycle_.insert(cycle_.end(), one.begin(), one.end());
    // Started only after cycle_ is complete, since the thread reads it without a lock.
    thread_ = std::thread([this] {
      std::error_code ec;
      acceptor_.accept(peer_, ec);
      if (!ec) peer_.set_option(tcp::no_delay(true), ec);
      while (!ec && !stop_) asio::write(peer_, asio::buffer(cycle_), ec);
    });
  }
  ~FrameWriter() {
    // The flag is set first, so the loop ends when the shutdown makes a blocked write return.
    // Joining without the shutdown could wait forever on a full send buffer.
    stop_ = true;
    ::shutdown(peer_.native_handle(), SHUT_RDWR);  // ends a blocked write
    thread_.join();
  }
  int port() const { return acceptor_.local_endpoint().port(); }

 private:
  // Declared before the acceptor and the socket, which are both built on it and must be destroyed
  // before it.
  asio::io_context io_;
  tcp::acceptor acceptor_;
  tcp::socket peer_{io_};
  Bytes cycle_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void BindNet(kvl::lua::LuaState& state) {
  kvl::lua::Registrar r(state);
  r.BeginModule("");
  kvl::QzByteArrayWrap::Register(state);
  kvl::CRC16Wrap::Register(state);
  kvl::QzSocketWrap::Register(state);
  r.EndModule();
}

// A started main state whose AppearEvent counts ReciveData events.
class Host {
 public:
  Host() {
    // The hook has to be in place before the manager below is created, so that its Lua state gets
    // the network bindings.
    kvl::lua::LuaClient::SetRegistrationHooks(&BindNet, nullptr);
    char tmpl[] = "/tmp/kvlhost-bench-XXXXXX";
    root_ = mkdtemp(tmpl);
    // The resets come before the settings below, which they could otherwise undo.
    kvl::Config::Reset();
    kvl::lua::LuaConst::Reset();
    kvl::LuaManager::ResetForTest();
    kvl::engine::Application::set_persistentDataPath((root_ / "persistent").string());
    kvl::engine::Application::set_dataPath((root_ / "install" / "kvlhost_Data").string());
    kvl::Config::LuaEncrypt = false;
    kvl::Config::DataPath = (root_ / "data").string() + "/";
    const fs::path lua = root_ / "lua";
    fs::create_directories(lua / "LuaScript");
    // The chunks are copied into the scratch folder so that start.lua can be written beside them
    // without touching the source tree.
    fs::copy(fs::path(KVL_SOURCE_DIR) / "src/platform/lua/chunks", lua,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the manager starts. The script counts code 4 only; other events leave the totals
    // alone.
    std::ofstream(lua / "LuaScript" / "start.lua") << R"lua(
function dumpstack(e) return tostring(e) end
received, bytes = 0, 0
function AppearEvent(obj, code, msg)
  if code == 4 then
    received = received + 1
    bytes = bytes + msg.length
  end
end
)lua";
    kvl::lua::LuaConst::luaResDir() = lua.string();
    kvl::engine::Debug::set_muted(true);
    manager_ = kvl::engine::GameObject::Create("LuaManager")->AddComponent<kvl::LuaManager>();
    // One frame gives the new component its start before a benchmark asks for the Lua globals.
    player_.RunFrame();
  }
  ~Host() {
    // The manager is released before the static state is reset, and the folder goes last, when no
    // script is needed from it.
    manager_.reset();
    kvl::LuaManager::ResetForTest();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  double Received() { return kvl::LuaManager::mLua()->GetGlobal("received").AsNumber(); }

 private:
  fs::path root_;
  kvl::engine::Player player_{kvl::engine::PlayerOptions{.virtualClock = true}};
  std::shared_ptr<kvl::LuaManager> manager_;
};

Host& TheHost() {
  // One host serves every body size, so the Lua totals keep growing and each run works with
  // differences.
  static Host host;
  return host;
}

// Frames per second by body size, filled by the two benchmarks below and read by BM_Ratio.
std::map<std::int64_t, double> g_luaRate, g_nativeRate;

double Seconds(std::chrono::steady_clock::time_point since) {
  // The lower bound keeps the rate divisions away from zero.
  return std::max(1e-9, std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count());
}

void BM_LuaAppearEvent(benchmark::State& state) {
  Host& host = TheHost();
  FrameWriter writer(static_cast<int>(state.range(0)));
  auto sock = kvl::QzSocket::New();
  sock->Connect("127.0.0.1", writer.port(), 5000);
  // The connection is completed through Update, so it is polled for up to 5000 rounds of about a
  // millisecond each.
  for (int i = 0; i < 5000 && !sock->Connected(); ++i) {
    sock->Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!sock->Connected()) return state.SkipWithError("no connection");
  for (int i = 0; i < 1000; ++i) sock->Update();  // warm-up
  const double before = host.Received();
  const int index = sock->reciveindex;
  // Held in an optional so that counting can end at reset(), before the counters below allocate
  // entries of their own.
  std::optional<kvl::bench::CountAllocations> counting(std::in_place);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) sock->Update();
  const double secs = Seconds(start);
  const long allocations = counting->count();
  counting.reset();
  const double frames = sock->reciveindex - index;
  // Every frame the socket counted must also have reached Lua; otherwise the rate would include
  // frames that were never delivered.
  if (host.Received() - before != frames) return state.SkipWithError("AppearEvent missed frames");
  state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["allocs/frame"] = frames > 0 ? static_cast<double>(allocations) / frames : 0;
  g_luaRate[state.range(0)] = frames / secs;
}

// Baseline: read what is waiting in one receive and unmask it, no events.
struct NoSink final : kvl::FrameSink {
  void OnFrame(kvl::QzByteArray& b) override { benchmark::DoNotOptimize(b.mByte->data()); }
};

void BM_NativeReadUnmask(benchmark::State& state) {
  FrameWriter writer(static_cast<int>(state.range(0)));
  asio::io_context io;
  tcp::socket s(io);
  s.connect(tcp::endpoint(asio::ip::address_v4::loopback(), static_cast<unsigned short>(writer.port())));
  kvl::FrameCodec codec;
  kvl::MemorySource src;
  NoSink sink;
  Bytes chunk(64 * 1024);
  auto update = [&] {
    // Asks for no more than is already waiting, so the read does not block. With 100000 bytes
    // waiting it takes 65536 and leaves the rest for the next call; with none it skips the read,
    // but the codec still runs.
    if (const std::size_t n = std::min(s.available(), chunk.size())) {
      asio::read(s, asio::buffer(chunk.data(), n));
      src.Append(std::span(chunk.data(), n));
    }
    codec.Update(src, sink);
  };
  for (int i = 0; i < 1000; ++i) update();
  const int index = codec.reciveindex;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) update();
  const double secs = Seconds(start);
  const double frames = codec.reciveindex - index;
  state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  g_nativeRate[state.range(0)] = frames / secs;
}

// Runs last: how many times faster the bare reader is than delivery to Lua, i.e. the time per
// frame delivered to Lua over the bare reader's ("vs_baseline", no goal set).
void BM_Ratio(benchmark::State& state) {
  // Nothing is measured here, but the library expects the loop to be run through.
  for (auto _ : state) {
  }
  const double lua = g_luaRate[state.range(0)], native = g_nativeRate[state.range(0)];
  // Looking up a size that was not measured inserts a zero, so a filtered run ends here instead of
  // dividing by it.
  if (lua <= 0 || native <= 0) return state.SkipWithError("run the two benchmarks above first");
  state.counters["native/lua"] = native / lua;
  state.counters["vs_baseline"] = native / lua;
  std::printf("body %6lld bytes: Lua %.0f frames/s, native %.0f frames/s, ratio %.2f\n",
              static_cast<long long>(state.range(0)), lua, native, native / lua);
}

}  // namespace

// Real time makes the frames/s counters divide by wall time; CPU time would leave out the waiting.
BENCHMARK(BM_LuaAppearEvent)->Arg(16)->Arg(1024)->Arg(30720)->UseRealTime();
BENCHMARK(BM_NativeReadUnmask)->Arg(16)->Arg(1024)->Arg(30720)->UseRealTime();
// Benchmarks run in the order they are registered, so this one has to stay below the two that fill
// the maps.
BENCHMARK(BM_Ratio)->Arg(16)->Arg(1024)->Arg(30720)->Iterations(1);
