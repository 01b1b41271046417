#include "net/QzSocketWrap.h"

#include <optional>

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

int GetConnectErrorImpl(lua_State* L) {
  const std::optional<std::string> e = lua::detail::ReadVarSelf<QzSocket>(L, 2)->ConnectError();
  if (e) {
    lua::Arg<std::string>::Push(L, *e);
  } else {
    lua_pushnil(L);
  }
  return 1;
}

int SetConnectErrorImpl(lua_State* L) {
  QzSocket* self = lua::detail::ReadVarSelf<QzSocket>(L, 2);
  if (lua_isnoneornil(L, 3)) {
    self->set_ConnectError(std::nullopt);
  } else {
    self->set_ConnectError(lua::Arg<std::string>::Read(L, 3));
  }
  return 0;
}

int GetAvailableImpl(lua_State* L) {
  lua_pushnumber(L, static_cast<lua_Number>(lua::detail::ReadVarSelf<base::TcpSocket>(L, 2)->Available()));
  return 1;
}

int GetAddressFamilyImpl(lua_State* L) {
  const auto* s = lua::detail::ReadVarSelf<base::TcpSocket>(L, 2);
  lua_pushstring(L, s->AddressFamily() == base::TcpSocket::Family::V6 ? "InterNetworkV6" : "InterNetwork");
  return 1;
}

void RegisterTcpSocket(lua::Registrar& r) {
  using namespace lua;
  using base::TcpSocket;
  r.BeginHiddenClass<TcpSocket>("TcpSocket");
  r.RegFunction("Close", Function<TcpSocket, &TcpSocket::Close>);
  r.RegFunction("__tostring", ObjectToString);
  r.RegVar("Connected", Getter<TcpSocket, &TcpSocket::Connected>);
  r.RegVar("Available", Guarded<&GetAvailableImpl>);
  r.RegVar("AddressFamily", Guarded<&GetAddressFamilyImpl>);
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
  r.RegFunction("__tostring", ObjectToString);
  r.RegVar("mSocket", Getter<QzSocket, &QzSocket::mSocket>, Setter<QzSocket, &QzSocket::mSocket>);
  r.RegVar("mMsg", Getter<QzSocket, &QzSocket::mMsg>, Setter<QzSocket, &QzSocket::mMsg>);
  r.RegVar("IsConnecting", Getter<QzSocket, &QzSocket::IsConnecting>, Setter<QzSocket, &QzSocket::set_IsConnecting>);
  r.RegVar("ConnectError", Guarded<&GetConnectErrorImpl>, Guarded<&SetConnectErrorImpl>);
  r.RegVar("key", Getter<QzSocket, &QzSocket::key>, Setter<QzSocket, &QzSocket::key>);
  r.RegVar("sendIndex", Getter<QzSocket, &QzSocket::sendIndex>, Setter<QzSocket, &QzSocket::sendIndex>);
  r.RegVar("reciveindex", Getter<QzSocket, &QzSocket::reciveindex>, Setter<QzSocket, &QzSocket::reciveindex>);
  r.RegVar("uppercrctab", wrap::ArrayGetter<QzSocket, &QzSocket::uppercrctab>,
           wrap::ArraySetter<QzSocket, &QzSocket::uppercrctab>);
  r.RegVar("Connected", Getter<QzSocket, &QzSocket::Connected>);
  r.EndClass();
}

}  // namespace kvl
