#include "net/QzSocket.h"

#include <asio.hpp>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cmath>
#include <stdexcept>
#include <thread>
#include <utility>

#include "host/LuaEventType.h"
#include "host/LuaHostProtocol.h"
#include "net/NetLog.h"
#include "platform/base/Settings.h"
#include "platform/base/TimerQueue.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/bind/ScriptObject.h"

namespace kvl::base {

namespace {

using asio::ip::tcp;

// The process-wide I/O thread.  Never destroyed: sockets may outlive static destruction.
struct IoService {
  asio::io_context io;
  asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
  std::thread thread{[this] { Run(); }};

  static IoService& Get() {
    static IoService* service = new IoService;
    return *service;
  }

  void Run() {
    for (;;) {
      try {
        io.run();
        return;
      } catch (const std::exception& e) {
        NetLog(NetLogLevel::Error, std::string("socket I/O handler failed: ") + e.what());
      }
    }
  }
};

tcp Protocol(TcpSocket::Family family) { return family == TcpSocket::Family::V6 ? tcp::v6() : tcp::v4(); }

[[noreturn]] void Refuse(asio::error::basic_errors e, const char* what) {
  throw std::system_error(asio::error::make_error_code(e), what);
}

enum class State { Idle, Connecting, Connected, Failed, Lost, Closed };

}  // namespace

struct TcpSocket::Impl : std::enable_shared_from_this<TcpSocket::Impl> {
  explicit Impl(Family f) : family(f), socket(IoService::Get().io), resolver(IoService::Get().io) {}

  // Lock held.
  void OpenSystemSocket() {
    socket.open(Protocol(family));
    // A v6 socket also reaches IPv4 peers through mapped addresses.
    if (family == Family::V6) socket.set_option(asio::ip::v6_only(false));
  }

  // Lock held.  The endpoint of an address literal for this socket's family.
  tcp::endpoint EndpointFor(const asio::ip::address& addr, int port) const {
    const auto p = static_cast<unsigned short>(port);
    if (family == Family::V6 && addr.is_v4())
      return {asio::ip::make_address_v6(asio::ip::v4_mapped, addr.to_v4()), p};
    if (family == Family::V4 && addr.is_v6()) {
      if (!addr.to_v6().is_v4_mapped())
        Refuse(asio::error::address_family_not_supported, "an IPv6 address for an IPv4 socket");
      return {asio::ip::make_address_v4(asio::ip::v4_mapped, addr.to_v6()), p};
    }
    return {addr, p};
  }

  // Lock held.
  void StartConnect(const tcp::endpoint& ep, ConnectDone done) {
    socket.async_connect(ep, [self = shared_from_this(), done = std::move(done)](std::error_code ec) {
      self->Finish(ec, done);
    });
  }

  void Resolved(std::error_code ec, const tcp::resolver::results_type& results, ConnectDone done) {
    if (!ec && results.empty()) ec = asio::error::host_not_found;
    {
      std::lock_guard lock(mutex);
      if (!ec && state != State::Connecting) ec = asio::error::operation_aborted;
      if (!ec) return StartConnect(results.begin()->endpoint(), std::move(done));
    }
    Finish(ec, done);
  }

  void Finish(std::error_code ec, const ConnectDone& done) {
    {
      std::lock_guard lock(mutex);
      if (state == State::Connecting) state = ec ? State::Failed : State::Connected;
    }
    if (done) done(ec);
  }

  // Lock held: a failed receive or send.
  void Lose() {
    if (state == State::Connected) state = State::Lost;
  }

  void Close() {
    std::lock_guard lock(mutex);
    state = State::Closed;
    resolver.cancel();
    std::error_code ignored;
    socket.close(ignored);
  }

  const Family family;
  mutable std::mutex mutex;
  State state = State::Idle;
  tcp::socket socket;
  tcp::resolver resolver;
};

std::shared_ptr<TcpSocket> TcpSocket::Open(Family family) {
  auto impl = std::make_shared<Impl>(family);
  std::lock_guard lock(impl->mutex);
  impl->OpenSystemSocket();
  return std::shared_ptr<TcpSocket>(new TcpSocket(family, impl));
}

TcpSocket::~TcpSocket() { impl_->Close(); }

bool TcpSocket::Connected() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->state == State::Connected;
}

bool TcpSocket::IsClosed() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->state == State::Closed;
}

void TcpSocket::Close() { impl_->Close(); }

void TcpSocket::AbandonConnect() {
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->state != State::Connecting) return;
  }
  impl_->Close();
}

void TcpSocket::BeginConnect(const std::string& host, int port, ConnectDone done) {
  Impl& s = *impl_;
  std::lock_guard lock(s.mutex);
  switch (s.state) {
    case State::Closed: Refuse(asio::error::bad_descriptor, "the socket is closed");
    case State::Connecting: Refuse(asio::error::already_started, "a connect is already pending");
    case State::Connected: Refuse(asio::error::already_connected, "the socket is already connected");
    default: break;
  }
  if (host.empty()) throw std::invalid_argument("no address to connect to");
  if (port < 1 || port > 65535) throw std::out_of_range("port " + std::to_string(port) + " outside 1 to 65535");
  std::error_code notLiteral;
  const asio::ip::address addr = asio::ip::make_address(host, notLiteral);
  const tcp::endpoint ep = notLiteral ? tcp::endpoint() : s.EndpointFor(addr, port);
  if (s.state != State::Idle) {  // a failed attempt or a lost connection: a fresh system socket
    std::error_code ignored;
    s.socket.close(ignored);
    s.OpenSystemSocket();
  }
  s.state = State::Connecting;
  if (!notLiteral) return s.StartConnect(ep, std::move(done));
  const auto flags = s.family == Family::V6 ? tcp::resolver::v4_mapped | tcp::resolver::all_matching
                                            : tcp::resolver::flags();
  s.resolver.async_resolve(Protocol(s.family), host, std::to_string(port), flags,
                           [self = s.shared_from_this(), done = std::move(done)](
                               std::error_code ec, const tcp::resolver::results_type& results) mutable {
                             self->Resolved(ec, results, std::move(done));
                           });
}

std::size_t TcpSocket::Available() {
  std::lock_guard lock(impl_->mutex);
  if (impl_->state != State::Connected) return 0;
  std::error_code ec;
  const std::size_t n = impl_->socket.available(ec);
  if (ec) {
    impl_->Lose();
    throw std::system_error(ec, "receive");
  }
  return n;
}

void TcpSocket::Receive(std::uint8_t* dst, std::size_t n) {
  std::lock_guard lock(impl_->mutex);
  if (impl_->state != State::Connected) Refuse(asio::error::not_connected, "receive");
  std::error_code ec;
  asio::read(impl_->socket, asio::buffer(dst, n), ec);  // n bytes are waiting: returns at once
  if (ec) {
    impl_->Lose();
    throw std::system_error(ec, "receive");
  }
}

TcpSocket::SendResult TcpSocket::Send(std::span<const std::uint8_t> data) {
  std::lock_guard lock(impl_->mutex);
  SendResult r;
  if (impl_->state != State::Connected) {
    r.error = asio::error::not_connected;
    return r;
  }
  // asio sends with MSG_NOSIGNAL (SO_NOSIGPIPE where that is the means): a peer
  // that has gone gives an error, not a signal.
  r.sent = asio::write(impl_->socket, asio::buffer(data.data(), data.size()), r.error);
  if (r.error) impl_->Lose();
  return r;
}

std::string TcpSocket::ErrorName(std::error_code ec) {
  namespace e = asio::error;
  static const std::pair<std::error_code, const char*> kNames[] = {
      {e::connection_reset, "ConnectionReset"},
      {e::connection_aborted, "ConnectionAborted"},
      {e::broken_pipe, "Shutdown"},
      {e::shut_down, "Shutdown"},
      {e::timed_out, "TimedOut"},
      {e::not_connected, "NotConnected"},
      {e::connection_refused, "ConnectionRefused"},
      {e::host_unreachable, "HostUnreachable"},
      {e::network_unreachable, "NetworkUnreachable"},
      {e::network_down, "NetworkDown"},
      {e::network_reset, "NetworkReset"},
      {e::would_block, "WouldBlock"},
      {e::interrupted, "Interrupted"},
      {e::message_size, "MessageSize"},
      {e::no_buffer_space, "NoBufferSpaceAvailable"},
      {e::operation_aborted, "OperationAborted"},
      {e::bad_descriptor, "NotSocket"},
      {e::address_family_not_supported, "AddressFamilyNotSupported"},
      {e::access_denied, "AccessDenied"},
      {e::already_connected, "IsConnected"},
      {e::already_started, "AlreadyInProgress"},
      {e::in_progress, "InProgress"},
      {e::invalid_argument, "InvalidArgument"},
      {e::host_not_found, "HostNotFound"},
  };
  for (const auto& [code, name] : kNames)
    if (ec == code) return name;
  return "SocketError";
}

}  // namespace kvl::base

namespace kvl {

namespace {

using Family = base::TcpSocket::Family;

void ValidateInterval(double interval) {
  if (!(interval > 0) || interval > INT_MAX)
    throw std::invalid_argument("SetTimeout: interval must be a positive number of milliseconds up to " +
                                std::to_string(INT_MAX));
}

std::shared_ptr<base::TcpSocket> OpenSocket(Family family) {
  if (family == Family::V6) {
    try {
      return base::TcpSocket::Open(Family::V6);
    } catch (const std::exception&) {
      // no IPv6 on this machine: IPv4 below
    }
  }
  return base::TcpSocket::Open(Family::V4);
}

}  // namespace

// Incoming bytes of the current stream, for the frame codec.  Each Update first
// moves what the system holds into the read-ahead buffer in one receive, so
// the codec's many small reads cost no system calls and no few bytes are left
// in the system's queue (a header waiting there for the byte behind it can pin
// a whole received buffer and stall the peer for want of window).  One Update
// takes at most what was waiting when it began, so a peer that never stops
// sending cannot hold the main thread inside one call.
class QzSocket::Source final : public ByteSource {
 public:
  Source(QzSocket& owner, base::TcpSocket* s) : owner_(owner), s_(s) {
    if (!Connected()) return;
    budget_ = s_->Available();
    Pull();
  }
  bool Connected() const override { return s_ && s_->Connected(); }
  std::size_t Available() override { return Buffered() + budget_; }
  void Receive(std::uint8_t* dst, std::size_t n) override {
    while (n > 0) {
      if (Buffered() == 0) Pull();
      const std::size_t k = std::min(n, Buffered());
      if (k == 0) throw std::out_of_range("receive beyond the waiting bytes");
      std::memcpy(dst, owner_.ahead_.data() + owner_.aheadStart_, k);
      owner_.aheadStart_ += k;
      dst += k;
      n -= k;
    }
  }

 private:
  std::size_t Buffered() const { return owner_.aheadEnd_ - owner_.aheadStart_; }
  // Moves up to the free room of the buffer from the system's queue.
  void Pull() {
    std::vector<std::uint8_t>& a = owner_.ahead_;
    const std::size_t held = Buffered();
    std::memmove(a.data(), a.data() + owner_.aheadStart_, held);
    owner_.aheadStart_ = 0;
    owner_.aheadEnd_ = held;
    const std::size_t k = std::min(budget_, a.size() - held);
    if (k == 0) return;
    s_->Receive(a.data() + held, k);
    owner_.aheadEnd_ += k;
    budget_ -= k;
  }

  QzSocket& owner_;
  base::TcpSocket* s_;
  std::size_t budget_ = 0;  // bytes of the system's queue this Update may still take
};

QzSocket::QzSocket()
    : mLuaFunc(LuaManager::GetFunction(LuaHostProtocol::AppearEvent)), ahead_(ReadAheadSize) {
  eventArgs_.reserve(4);
  mSocket = OpenSocket(ChooseFamily());
}

QzSocket::~QzSocket() {
  // A pending connect nobody can report any more.
  if (mSocket) mSocket->AbandonConnect();
}

// IPv6 only when the probe host's first address is IPv6 and the main state's
// global UseIpV6 is true; any failure on the way gives IPv4 without a log line.
Family QzSocket::ChooseFamily() {
  bool firstIsV6 = false;
  try {
    asio::ip::tcp::resolver resolver(base::IoService::Get().io);
    const std::string host = base::SettingText(ProbeHostSetting, DefaultProbeHost);
    auto results = resolver.resolve(host, "");
    if (results.empty()) return Family::V4;
    firstIsV6 = results.begin()->endpoint().address().is_v6();
  } catch (const std::exception&) {
    return Family::V4;
  }
  if (firstIsV6) {
    lua::LuaState* state = LuaManager::CheckThread() ? LuaManager::mLua() : nullptr;
    if (!state) return Family::V4;
    const lua::Value v = state->GetGlobal(LuaHostProtocol::UseIpV6);
    if (!v.Is<bool>()) return Family::V4;
    if (v.Get<bool>()) {
      NetLog(NetLogLevel::Log, "Connect InterNetworkV6");
      return Family::V6;
    }
  }
  NetLog(NetLogLevel::Log, "Connect InterNetwork");
  return Family::V4;
}

void QzSocket::Connect(const std::string& ip, int port, int connetTime) {
  FrameCodec::Reset();
  ResetStream();
  aheadStart_ = aheadEnd_ = 0;
  try {
    StartConnect(ip, port, connetTime);
  } catch (const std::exception& e) {
    NetLog(NetLogLevel::Log, std::string("Socket Connect Error:") + e.what());
    Event(LuaEventType::ConnectFailure);
  }
}

// The time-out is checked before the connect begins, so a refused time-out
// leaves no attempt running unwatched.  An attempt that cannot start leaves a
// pending one current.
void QzSocket::StartConnect(const std::string& ip, int port, int connetTime) {
  set_IsConnecting(true);
  ValidateInterval(connetTime);
  const std::shared_ptr<base::TcpSocket> stream = mSocket;
  if (!stream) throw std::invalid_argument("mSocket is nil");
  const std::weak_ptr<QzSocket> weak = weak_from_this();
  const std::weak_ptr<base::TcpSocket> weakStream = stream;
  std::uint64_t attempt;
  {
    // Held until the attempt is current: its completion takes this lock first.
    std::lock_guard lock(lock_);
    attempt = attempt_ + 1;
    stream->BeginConnect(ip, port, [weak, weakStream, attempt](std::error_code) {
      if (auto self = weak.lock()) self->OnConnectDone(attempt, weakStream.lock());
    });
    attempt_ = attempt;
  }
  SetTimeout(connetTime, [weak, weakStream, attempt] {
    if (auto self = weak.lock()) self->OnConnectTimeout(attempt, weakStream.lock());
  });
}

void QzSocket::SetTimeout(double interval, std::function<void()> action) {
  ValidateInterval(interval);
  if (!action) return;
  const auto ms = std::chrono::milliseconds(static_cast<long long>(std::ceil(interval)));
  base::TimerQueue::Default().Schedule(ms, std::move(action));
}

void QzSocket::ConnectCallback(std::error_code) {
  std::uint64_t attempt;
  {
    std::lock_guard lock(lock_);
    attempt = attempt_;
  }
  OnConnectDone(attempt, mSocket);
}

// I/O thread.  A stale attempt (a newer Connect began) is ignored.
void QzSocket::OnConnectDone(std::uint64_t attempt, const std::shared_ptr<base::TcpSocket>& stream) {
  bool connected = false;
  {
    std::lock_guard lock(lock_);
    if (attempt != attempt_) return;
    connected = stream && stream->Connected();
    if (!connected && isConnecting_) {
      connectError_ = FailureText;
      ++errorSeq_;
      isConnecting_ = false;
    }
  }
  if (connected) NetLog(NetLogLevel::Log, "Socket Connect Success!");
}

// Timer thread.  Never closes a socket whose connect has completed.
void QzSocket::OnConnectTimeout(std::uint64_t attempt, const std::shared_ptr<base::TcpSocket>& stream) {
  std::lock_guard lock(lock_);
  if (attempt != attempt_ || !isConnecting_) return;
  if (stream && stream->Connected()) return;
  connectError_ = TimeoutText;
  ++errorSeq_;
  isConnecting_ = false;
  if (stream) stream->Close();
}

// Update steps 1 to 3: each attempt's outcome is reported once.  Returns
// whether the socket is connected.
bool QzSocket::ReportConnect() {
  std::optional<std::uint64_t> failedSeq;
  {
    std::lock_guard lock(lock_);
    if (connectError_) failedSeq = errorSeq_;
  }
  if (failedSeq) {
    // ConnectError stays readable during the event; a newer error set meanwhile stays.
    struct Clear {
      QzSocket& s;
      std::uint64_t seq;
      ~Clear() {
        std::lock_guard lock(s.lock_);
        if (s.errorSeq_ == seq) s.connectError_.reset();
      }
    } clear{*this, *failedSeq};
    Event(LuaEventType::ConnectFailure);
  }
  bool succeeded = false;
  {
    std::lock_guard lock(lock_);
    if (isConnecting_ && Connected()) {
      isConnecting_ = false;
      succeeded = true;
    }
  }
  if (succeeded) Event(LuaEventType::ConnectSuccess);
  return Connected();
}

void QzSocket::Update() {
  if (!ReportConnect()) return;
  if (Failure() != ReadResult::Ok) return;  // the stream is out of step until the next Connect
  const std::shared_ptr<base::TcpSocket> stream = mSocket;
  Source source(*this, stream.get());
  const ReadResult r = FrameCodec::Update(source, *this);
  if (r.code == ReadResult::Oversize) {
    struct CloseAfter {
      base::TcpSocket& s;
      ~CloseAfter() { s.Close(); }
    } closeAfter{*stream};
    Event(LuaEventType::Disconnect, OversizeText(r.bodyLength), Msg());
  } else if (r.code == ReadResult::BadLength) {
    stream->Close();
    throw std::runtime_error(BadLengthText(r.bodyLength));
  }
}

void QzSocket::OnFrame(QzByteArray&) { Event(LuaEventType::ReciveData, Msg()); }

int QzSocket::SendData(const std::shared_ptr<QzByteArray>& byteArr) {
  if (!byteArr) throw std::invalid_argument("SendData: byteArr is nil");
  MaskForSend(*byteArr);
  const std::shared_ptr<base::TcpSocket> stream = mSocket;
  if (!stream || !stream->Connected()) return 0;
  base::TcpSocket::SendResult r;
  try {
    const std::span<const std::uint8_t> content = byteArr->Content();
    if (content.empty()) {
      Event(LuaEventType::Disconnect, "send 0 data!");
      return 0;
    }
    r = stream->Send(content);
  } catch (const std::exception& e) {
    Event(LuaEventType::Disconnect, std::string(e.what()));
    return 0;
  }
  if (r.error) Event(LuaEventType::Disconnect, "send error!" + base::TcpSocket::ErrorName(r.error));
  return static_cast<int>(r.sent);
}

bool QzSocket::Connected() const { return mSocket && mSocket->Connected(); }

bool QzSocket::IsConnecting() const {
  std::lock_guard lock(lock_);
  return isConnecting_;
}

void QzSocket::set_IsConnecting(bool value) {
  std::lock_guard lock(lock_);
  isConnecting_ = value;
}

std::optional<std::string> QzSocket::ConnectError() const {
  std::lock_guard lock(lock_);
  return connectError_;
}

void QzSocket::set_ConnectError(std::optional<std::string> value) {
  std::lock_guard lock(lock_);
  connectError_ = std::move(value);
  ++errorSeq_;
}

lua::Value QzSocket::Self() { return lua::ObjectValueOf(weak_from_this().lock()); }

lua::Value QzSocket::Msg() const { return lua::ObjectValueOf(mMsg); }

// One event to "AppearEvent": (socket, code, more...).  The outermost event reuses
// eventArgs_; the array is emptied afterwards so it holds no reference to this socket.
template <class... V>
void QzSocket::Event(int code, V&&... more) {
  if (!mLuaFunc.IsAlive()) return;
  LuaManager::Args nested;
  LuaManager::Args& args = eventDepth_ == 0 ? eventArgs_ : nested;
  args.clear();
  args.push_back(Self());
  args.push_back(lua::Value(code));
  (args.push_back(lua::Value(std::forward<V>(more))), ...);
  ++eventDepth_;
  struct Leave {
    QzSocket& s;
    LuaManager::Args& a;
    ~Leave() {
      a.clear();
      --s.eventDepth_;
    }
  } leave{*this, args};
  LuaManager::CallFunction(mLuaFunc, args);
}

}  // namespace kvl
