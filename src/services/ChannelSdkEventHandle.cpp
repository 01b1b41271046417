#include "services/ChannelSdkEventHandle.h"

#include "platform/engine/Debug.h"
#include "script/core/LuaEventType.h"
#include "services/ChannelSdk.h"
#include "services/ServiceEvents.h"
#include "services/UserInfo.h"

namespace kvl {

using engine::Debug;

namespace {

// The record's text; a missing record or text reads as empty.
std::string TextOf(const std::shared_ptr<sdk::ErrorMsg>& errMsg) {
  return errMsg && errMsg->errMsg ? *errMsg->errMsg : std::string();
}

lua::Value TextValueOf(const std::shared_ptr<sdk::ErrorMsg>& errMsg) {
  return errMsg && errMsg->errMsg ? lua::Value(*errMsg->errMsg) : lua::Value();
}

}  // namespace

void ChannelSdkEventHandle::Start() {
  ServiceEvents::Attach();
  ChannelSdk::getInstance()->setListener(std::static_pointer_cast<ChannelSdkEventHandle>(shared_from_this()));
}

void ChannelSdkEventHandle::onInitSuccess() {
  ChannelSdk::getInstance()->set_inited(true);
  _mLuaFunc.Send(LuaEventType::SDKInit);
}

void ChannelSdkEventHandle::onInitFailed(const std::shared_ptr<sdk::ErrorMsg>& errMsg) {
  Debug::Log("onInitFailed" + TextOf(errMsg));
}

void ChannelSdkEventHandle::onLoginSuccess(const std::shared_ptr<UserInfo>& userInfo) {
  _mLuaFunc.Send(LuaEventType::SDKLogin, {UserInfoValue(userInfo)});
}

void ChannelSdkEventHandle::onSwitchAccountSuccess(const std::shared_ptr<UserInfo>& userInfo) {
  _mLuaFunc.Send(LuaEventType::SDKChangeUser, {UserInfoValue(userInfo)});
}

void ChannelSdkEventHandle::onLoginFailed(const std::shared_ptr<sdk::ErrorMsg>& errMsg) {
  _mLuaFunc.Send(LuaEventType::SDKLoginFailed, {TextValueOf(errMsg)});
  Debug::Log("onLoginFailed" + TextOf(errMsg));
}

void ChannelSdkEventHandle::onLogoutSuccess() { _mLuaFunc.Send(LuaEventType::SDKLoginOut); }
void ChannelSdkEventHandle::onSucceed(const std::string& infos) { Debug::Log("sdk onSucceed:" + infos); }
void ChannelSdkEventHandle::onFailed(const std::string& message) { Debug::Log("sdk onFailed:" + message); }
void ChannelSdkEventHandle::onPaySuccess(const std::shared_ptr<sdk::PayResult>&) { Debug::Log("onPaySuccess"); }
void ChannelSdkEventHandle::onPayFailed(const std::shared_ptr<sdk::PayResult>&) { Debug::Log("onPayFailed"); }
void ChannelSdkEventHandle::onPayCancel(const std::shared_ptr<sdk::PayResult>&) { Debug::Log("onPayCancel"); }

void ChannelSdkEventHandle::onExitSuccess() {
  Debug::Log("onExitSuccess");
  _mLuaFunc.Send(LuaEventType::SDKExitGame);
}

}  // namespace kvl
