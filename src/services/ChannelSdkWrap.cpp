#include "services/ChannelSdkWrap.h"

#include <optional>
#include <string>

#include "platform/lua_engine/Bind.h"
#include "services/ChannelSdk.h"

namespace kvl {

namespace {

using LoginNone = void (ChannelSdk::*)();

// Either text may be absent: a missing type is no type the facade knows, and the token
// is never read.
void LoginAs(ChannelSdk& self, const std::optional<std::string>& type, const std::optional<std::string>& accessToken) {
  self.login(type.value_or(""), accessToken.value_or(""));
}

}  // namespace

void ChannelSdkWrap::Register(lua::LuaState& state) {
  using namespace lua;
  using C = ChannelSdk;
  Registrar r(state);
  r.BeginClass<C>("ChannelSdk", "channelsdk");
  r.RegFunction("getInstance", Function<C, &C::getInstance>);
  r.RegFunction("setListener", Function<C, &C::setListener>);
  r.RegFunction("reInit", Function<C, &C::reInit>);
  r.RegFunction("init", Function<C, &C::init>);
  r.RegFunction("exit", Function<C, &C::exit>);
  r.RegFunction("login", Overloads<C, Fn<static_cast<LoginNone>(&C::login)>, SelfFn<&LoginAs>>);
  r.RegFunction("logout", Function<C, &C::logout>);
  r.RegFunction("pay", Function<C, &C::pay>);
  r.RegFunction("userId", Function<C, &C::userId>);
  r.RegFunction("GetUserInfo", Function<C, &C::GetUserInfo>);
  r.RegFunction("getDeviceId", Function<C, &C::getDeviceId>);
  r.RegFunction("createRole", Function<C, &C::createRole>);
  r.RegFunction("enterGame", Function<C, &C::enterGame>);
  r.RegFunction("updateRole", Function<C, &C::updateRole>);
  r.RegFunction("enterYunKeFuCenter", Function<C, &C::enterYunKeFuCenter>);
  r.RegFunction("callSDKShare", Function<C, &C::callSDKShare>);
  r.RegFunction("showToolBar", Function<C, &C::showToolBar>);
  r.RegFunction("hideToolBar", Function<C, &C::hideToolBar>);
  r.RegFunction("isFunctionSupported", Function<C, &C::isFunctionSupported>);
  r.RegFunction("callFunction", Function<C, &C::callFunction>);
  r.RegFunction("channelName", Function<C, &C::channelName>);
  r.RegFunction("channelVersion", Function<C, &C::channelVersion>);
  r.RegFunction("channelType", Function<C, &C::channelType>);
  r.RegFunction("SDKVersion", Function<C, &C::SDKVersion>);
  r.RegFunction("getConfigValue", Function<C, &C::getConfigValue>);
  r.RegFunction("exitGame", Function<C, &C::exitGame>);
  r.RegFunction("isChannelHasExitDialog", Function<C, &C::isChannelHasExitDialog>);
  r.RegFunction("updateRoleInfoWith", Function<C, &C::updateRoleInfoWith>);
  r.RegFunction("enterUserCenter", Function<C, &C::enterUserCenter>);
  r.RegFunction("AppleAuthSupported", Function<C, &C::AppleAuthSupported>);
  r.RegFunction("New", Constructors<C, New<>>);
  r.RegVar("inited", Getter<C, &C::inited>, Setter<C, &C::set_inited>);
  r.EndClass();
}

}  // namespace kvl
