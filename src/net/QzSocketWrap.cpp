#include "net/QzSocketWrap.h"

#include <new>
#include <optional>

#include "net/QzByteArrayWrap.h"
#include "net/QzSocket.h"

namespace kvl {

namespace {

using Action = std::function<void()>;
constexpr const char* kActionMeta = "kvl.QzSocket.Action";

// ---------------------------------------------------------------- SetTimeout

int ActionGc(lua_State* L) {
  static_cast<Action*>(lua_touserdata(L, 1))->~Action();
  return 0;
}

int RunAction(lua_State* L) {
  const Action& action = *static_cast<Action*>(lua_touserdata(L, lua_upvalueindex(1)));
  if (action) action();
  return 0;
}

// A native callback as a Lua function, so it can wait in the main-thread queue.
lua::LuaFunction AsFunction(lua_State* L, Action action) {
  new (lua_newuserdata(L, sizeof(Action))) Action(std::move(action));
  if (luaL_newmetatable(L, kActionMeta)) {
    lua_pushcfunction(L, &ActionGc);
    lua_setfield(L, -2, "__gc");
  }
  lua_setmetatable(L, -2);
  lua_pushcclosure(L, &lua::Guarded<&RunAction>, 1);
  lua::LuaFunction f = lua::LuaFunction::FromStack(L, -1);
  lua_pop(L, 1);
  return f;
}

// The action of SetTimeout: nil, a Lua function or a plain-action callback
// object.  It runs on the timer thread, so the script side only ever gets there
// through LuaManager's main-thread queue.
int SetTimeoutImpl(lua_State* L) {
  lua::detail::RequireCount(L, 2);
  const double interval = lua::Arg<double>::Read(L, 1);
  lua::LuaFunction f;
  if (lua_isfunction(L, 2)) {
    f = lua::LuaFunction::FromStack(L, 2);
  } else if (!lua_isnil(L, 2)) {
    if (!lua::Arg<Action>::Test(L, 2)) lua::detail::ThrowExpectedObject(L, 2, lua::PrintableName<Action>());
    f = AsFunction(L, lua::Arg<Action>::Read(L, 2));
  }
  Action queued;
  if (f.IsAlive()) queued = [f] { LuaManager::CallFunction(f, {}); };
  QzSocket::SetTimeout(interval, std::move(queued));
  return 0;
}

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
  r.RegFunction("SetTimeout", Guarded<&SetTimeoutImpl>);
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
