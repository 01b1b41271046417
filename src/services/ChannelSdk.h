#pragma once
// The channel facade scripts use for sign-in and purchases (channelsdk.ChannelSdk).  It
// keeps a channel SDK's interface but is wired to ApiManager; every other channel
// operation is a stub with a fixed answer.  Main thread.
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/sdk/ChannelRecords.h"
#include "services/UserInfo.h"

namespace kvl {

class ApiManager;

// Raised to the calling script when a call needs ApiManager and none has started.
class NoApiManagerError : public std::logic_error {
 public:
  NoApiManagerError();
};

class ChannelSdk {
 public:
  // The shared facade, made at the first call.
  static std::shared_ptr<ChannelSdk> getInstance();
  // A separate facade that behaves like the shared one.
  static std::shared_ptr<ChannelSdk> New() { return std::make_shared<ChannelSdk>(); }

  void setListener(const std::shared_ptr<sdk::ChannelSdkListener>& listener) {}
  void reInit() {}
  void init() {}
  void exit() {}
  void login() {}
  // By LoginType; any other text does nothing.  `accessToken` is not used.
  void login(const std::string& type, const std::string& accessToken);
  void logout();
  // Buys orderInfo's goodsID; std::invalid_argument for a null order.
  void pay(const std::shared_ptr<sdk::OrderInfo>& orderInfo, const std::shared_ptr<sdk::GameRoleInfo>& gameRoleInfo);
  std::string userId() { return ""; }
  std::shared_ptr<UserInfo> GetUserInfo();
  std::string getDeviceId() { return ""; }
  void createRole(const std::shared_ptr<sdk::GameRoleInfo>& gameRoleInfo) {}
  void enterGame(const std::shared_ptr<sdk::GameRoleInfo>& gameRoleInfo) {}
  void updateRole(const std::shared_ptr<sdk::GameRoleInfo>& gameRoleInfo) {}
  void enterYunKeFuCenter(const std::shared_ptr<sdk::GameRoleInfo>& gameRoleInfo) {}
  void callSDKShare(const std::shared_ptr<sdk::ShareInfo>& shareInfo) {}
  int showToolBar(sdk::ToolBarPlace place) { return 1; }
  int hideToolBar() { return 1; }
  bool isFunctionSupported(sdk::FuncType type) { return false; }
  void callFunction(sdk::FuncType type) {}
  std::string channelName() { return "tw"; }
  std::string channelVersion() { return "0"; }
  int channelType() { return 10001; }
  std::string SDKVersion() { return "0"; }
  // The channel's Android configuration value (null when it has none).
  std::optional<std::string> getConfigValue(const std::string& key);
  void exitGame() {}
  bool isChannelHasExitDialog() { return false; }
  void updateRoleInfoWith(const std::shared_ptr<sdk::GameRoleInfo>& gameRoleInfo, bool isCreateRole) {}
  int enterUserCenter() { return 0; }
  bool AppleAuthSupported() { return false; }

  // Always reads true; writing only stores the value.
  bool inited() const { return true; }
  void set_inited(bool value) { _inited = value; }

  bool _inited = false;

 private:
  static std::shared_ptr<ApiManager> Live();  // NoApiManagerError when none has started
  static inline std::mutex instanceLock_;
  static inline std::shared_ptr<ChannelSdk> _instance;
};

}  // namespace kvl
