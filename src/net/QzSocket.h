#pragma once
// The game connection: a TCP client that scripts create, connect, feed with
// messages and poll.  Every report reaches the script entry "AppearEvent"
// through ScriptHost::CallFunction, inside Connect, SendData or Update, on the
// main thread.  Connect completion runs on the I/O thread and the time-out on
// the timer thread; both only touch the connection flags, under `lock_`.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "net/SocketFrame.h"
#include "platform/base/TcpSocket.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/Value.h"
#include "script/core/ScriptHost.h"

namespace kvl {

// The frame state (key, counters, mask table, receive buffer) is the FrameCodec
// base, whose fields keep the script-visible names.
class QzSocket final : public std::enable_shared_from_this<QzSocket>,
                       public FrameCodec,
                       private FrameSink {
 public:
  static constexpr int MaxLength = SocketFrame::MaxLength;
  // Setting naming the host whose first address decides the address family.
  static constexpr std::string_view ProbeHostSetting = "SOCKET_PROBE_HOST";
  static constexpr std::string_view DefaultProbeHost = "localhost";
  static constexpr const char* FailureText = "Socket Connect Error: Failure!";
  static constexpr const char* TimeoutText = "Socket Connect Error: Timeout!";

  // Main thread.  Events need a QzSocket owned by a shared_ptr (New does that).
  QzSocket();
  ~QzSocket();
  static std::shared_ptr<QzSocket> New() { return std::make_shared<QzSocket>(); }

  void Reset() { FrameCodec::Reset(); }
  void Connect(const std::string& ip, int port, int connetTime);
  // After `interval` ms, once, on the timer thread.  Throws std::invalid_argument
  // for an interval that is not a positive number of milliseconds.
  static void SetTimeout(double interval, std::function<void()> action);
  // Completion of the current connect attempt (also script-visible).
  void ConnectCallback(std::error_code asyncresult = {});
  int SendData(const std::shared_ptr<QzByteArray>& byteArr);
  void Update();
  bool Connected() const;

  // The flags shared with the I/O and timer threads, read and written under lock_.
  bool IsConnecting() const;
  void set_IsConnecting(bool value);
  std::optional<std::string> ConnectError() const;
  void set_ConnectError(std::optional<std::string> value);

  std::shared_ptr<base::TcpSocket> mSocket;  // null only when a script clears it
  lua::LuaFunction mLuaFunc;                 // "AppearEvent" as found at construction

 private:
  class Source;

  static base::TcpSocket::Family ChooseFamily();
  void OnFrame(QzByteArray& body) override;
  void OnConnectDone(std::uint64_t attempt, const std::shared_ptr<base::TcpSocket>& stream);
  void OnConnectTimeout(std::uint64_t attempt, const std::shared_ptr<base::TcpSocket>& stream);
  void StartConnect(const std::string& ip, int port, int connetTime);
  bool ReportConnect();
  lua::Value Self();
  lua::Value Msg() const;
  template <class... V>
  void Event(int code, V&&... more);

  mutable std::mutex lock_;
  bool isConnecting_ = false;
  std::optional<std::string> connectError_;
  std::uint64_t errorSeq_ = 0;  // bumps at every write of connectError_
  std::uint64_t attempt_ = 0;   // the current connect attempt

  static constexpr std::size_t ReadAheadSize = 64 * 1024;
  std::vector<std::uint8_t> ahead_;  // received from the system, not yet taken by the codec
  std::size_t aheadStart_ = 0, aheadEnd_ = 0;

  ScriptHost::Args eventArgs_;  // reused by events, so a delivered frame allocates nothing
  int eventDepth_ = 0;          // events sent from inside an event use their own array
};

}  // namespace kvl
