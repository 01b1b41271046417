#include "net/QzSocketWrap.h"

#include "net/QzByteArrayWrap.h"
#include "net/QzSocket.h"
#include "platform/base/Callback.h"

namespace kvl {

namespace {

// ---------------------------------------------------------------- SetTimeout

// The action of SetTimeout: nil, a Lua function or a plain-action callback
// object.  It runs on the timer thread, where a callback made from a script
// function queues the call for the main thread.
void SetTimeoutOf(double interval, base::Action<> action) { QzSocket::SetTimeout(interval, std::move(action)); }

// ---------------------------------------------------------------- members

// The asynchronous result is not needed: the socket knows its own state.
void ConnectCallback(QzSocket& self, lua::Value) { self.ConnectCallback(); }

double AvailableOf(base::TcpSocket& s) { return static_cast<double>(s.Available()); }

const char* AddressFamilyOf(const base::TcpSocket& s) {
  return s.AddressFamily() == base::TcpSocket::Family::V6 ? "InterNetworkV6" : "InterNetwork";
}

void RegisterTcpSocket(lua::Registrar& r) {
  using namespace lua;
  using base::TcpSocket;
  r.BeginHiddenClass<TcpSocket>("TcpSocket");
  r.RegFunction("Close", Function<TcpSocket, &TcpSocket::Close>);
  r.RegVar("Connected", Getter<TcpSocket, &TcpSocket::Connected>);
  r.RegVar("Available", Getter<TcpSocket, &AvailableOf>);
  r.RegVar("AddressFamily", Getter<TcpSocket, &AddressFamilyOf>);
  r.EndClass();
}

}  // namespace

void QzSocketWrap::Register(lua::LuaState& state) {
  using namespace lua;
  Registrar r(state);
  RegisterTcpSocket(r);
  r.BeginClass<QzSocket>("QzSocket");
  r.RegFunction("Reset", Function<QzSocket, &QzSocket::Reset>);
  r.RegFunction("Connect", Function<QzSocket, &QzSocket::Connect>);
  r.RegFunction("SetTimeout", lua::Function<QzSocket, &SetTimeoutOf>);
  r.RegFunction("ConnectCallback", SelfFunction<QzSocket, &ConnectCallback>);
  r.RegFunction("SendData", Function<QzSocket, &QzSocket::SendData>);
  r.RegFunction("Update", Function<QzSocket, &QzSocket::Update>);
  r.RegFunction("New", Constructors<QzSocket, New<>>);
  r.RegVar("mSocket", Getter<QzSocket, &QzSocket::mSocket>, Setter<QzSocket, &QzSocket::mSocket>);
  r.RegVar("mMsg", Getter<QzSocket, &QzSocket::mMsg>, Setter<QzSocket, &QzSocket::mMsg>);
  r.RegVar("IsConnecting", Getter<QzSocket, &QzSocket::IsConnecting>, Setter<QzSocket, &QzSocket::set_IsConnecting>);
  r.RegVar("ConnectError", Getter<QzSocket, &QzSocket::ConnectError>, Setter<QzSocket, &QzSocket::set_ConnectError>);
  r.RegVar("key", Getter<QzSocket, &QzSocket::key>, Setter<QzSocket, &QzSocket::key>);
  r.RegVar("sendIndex", Getter<QzSocket, &QzSocket::sendIndex>, Setter<QzSocket, &QzSocket::sendIndex>);
  r.RegVar("reciveindex", Getter<QzSocket, &QzSocket::reciveindex>, Setter<QzSocket, &QzSocket::reciveindex>);
  r.RegVar("uppercrctab", Getter<QzSocket, &QzSocket::uppercrctab>, Setter<QzSocket, &QzSocket::uppercrctab>);
  r.RegVar("Connected", Getter<QzSocket, &QzSocket::Connected>);
  r.EndClass();
}

}  // namespace kvl
