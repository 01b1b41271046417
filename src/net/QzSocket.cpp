#include "net/QzSocket.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "net/NetLog.h"
#include "platform/base/Settings.h"
#include "platform/base/TimerQueue.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/bind/ScriptObject.h"
#include "script/core/LuaEventType.h"
#include "script/core/LuaHostProtocol.h"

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
    : mLuaFunc(ScriptHost::GetFunction(LuaHostProtocol::AppearEvent)), ahead_(ReadAheadSize) {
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
    const std::string host = base::SettingText(ProbeHostSetting, DefaultProbeHost);
    const std::optional<Family> first = base::TcpSocket::FirstAddressFamily(host);
    if (!first) return Family::V4;
    firstIsV6 = *first == Family::V6;
  } catch (const std::exception&) {
    return Family::V4;
  }
  if (firstIsV6) {
    lua::LuaState* state = ScriptHost::CheckThread() ? ScriptHost::mLua() : nullptr;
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
  ScriptHost::Args nested;
  ScriptHost::Args& args = eventDepth_ == 0 ? eventArgs_ : nested;
  args.clear();
  args.push_back(Self());
  args.push_back(lua::Value(code));
  (args.push_back(lua::Value(std::forward<V>(more))), ...);
  ++eventDepth_;
  struct Leave {
    QzSocket& s;
    ScriptHost::Args& a;
    ~Leave() {
      a.clear();
      --s.eventDepth_;
    }
  } leave{*this, args};
  ScriptHost::CallFunction(mLuaFunc, args);
}

}  // namespace kvl
