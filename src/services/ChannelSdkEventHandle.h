#pragma once
// Forwards the channel SDK's notifications to AppearEvent(nil, code, ...).  It hands
// itself to the facade when it starts, but the facade keeps no listener, so nothing
// calls it in this host.
#include <memory>
#include <string>

#include "platform/lua/LuaFunction.h"
#include "platform/sdk/ChannelRecords.h"
#include "services/AppearEventRef.h"

namespace kvl {

class ChannelSdkEventHandle : public sdk::ChannelSdkListener {
 public:
  const char* TypeName() const override { return "ChannelSdkEventHandle"; }
  // The cached AppearEvent, fetched again when missing.
  lua::LuaFunction mLuaFunc() { return _mLuaFunc.Get(); }

  void onInitSuccess() override;
  void onInitFailed(const std::shared_ptr<sdk::ErrorMsg>& errMsg) override;
  void onLoginSuccess(const std::shared_ptr<UserInfo>& userInfo) override;
  void onSwitchAccountSuccess(const std::shared_ptr<UserInfo>& userInfo) override;
  void onLoginFailed(const std::shared_ptr<sdk::ErrorMsg>& errMsg) override;
  void onLogoutSuccess() override;
  void onSucceed(const std::string& infos) override;
  void onFailed(const std::string& message) override;
  void onPaySuccess(const std::shared_ptr<sdk::PayResult>& payResult) override;
  void onPayFailed(const std::shared_ptr<sdk::PayResult>& payResult) override;
  void onPayCancel(const std::shared_ptr<sdk::PayResult>& payResult) override;
  void onExitSuccess() override;

 protected:
  void Start() override;

 private:
  AppearEventRef _mLuaFunc;
};

}  // namespace kvl
