#pragma once
// The channel SDK's own types, unchanged by the host: its records, enumerations and
// listener base (scripts see them in the module "channelsdk").  The login record handed
// to the listener is the host's UserInfo, which extends ErrorMsg.
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Component.h"

namespace kvl {
class UserInfo;
}

namespace kvl::sdk {

// A failure report; the text is absent unless the SDK set one.
class ErrorMsg {
 public:
  virtual ~ErrorMsg() = default;
  std::optional<std::string> errMsg;
};

// A purchase order; the host reads only goodsID.
class OrderInfo {
 public:
  std::string goodsID;
  std::string goodsName;
  double price = 0;
  int count = 1;
  std::string orderNote;
};

// The player's role in the game.
class GameRoleInfo {
 public:
  std::string serverId;
  std::string serverName;
  std::string roleId;
  std::string roleName;
  int roleLevel = 0;
};

// A share request.
class ShareInfo {
 public:
  std::string title;
  std::string text;
  std::string imagePath;
  std::string link;
};

// The outcome of a channel payment.
class PayResult {
 public:
  std::string orderId;
  std::string goodsID;
  std::string message;
};

enum class ToolBarPlace { TopLeft, MiddleLeft, BottomLeft, TopRight, MiddleRight, BottomRight };

enum class FuncType { None, Forum, UserCenter, Toolbar, CustomerService, Share };

// Receives the channel SDK's notifications; a scene component.  Every callback does
// nothing unless overridden.
class ChannelSdkListener : public engine::ScriptComponent {
 public:
  virtual void onInitSuccess() {}
  virtual void onInitFailed(const std::shared_ptr<ErrorMsg>& errMsg) {}
  virtual void onLoginSuccess(const std::shared_ptr<UserInfo>& userInfo) {}
  virtual void onSwitchAccountSuccess(const std::shared_ptr<UserInfo>& userInfo) {}
  virtual void onLoginFailed(const std::shared_ptr<ErrorMsg>& errMsg) {}
  virtual void onLogoutSuccess() {}
  virtual void onSucceed(const std::string& infos) {}
  virtual void onFailed(const std::string& message) {}
  virtual void onPaySuccess(const std::shared_ptr<PayResult>& payResult) {}
  virtual void onPayFailed(const std::shared_ptr<PayResult>& payResult) {}
  virtual void onPayCancel(const std::shared_ptr<PayResult>& payResult) {}
  virtual void onExitSuccess() {}
};

}  // namespace kvl::sdk
