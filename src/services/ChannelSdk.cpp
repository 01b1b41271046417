#include "services/ChannelSdk.h"

#include <stdexcept>

#include "platform/sdk/ChannelSupport.h"
#include "services/ApiManager.h"
#include "services/LoginType.h"

namespace kvl {

NoApiManagerError::NoApiManagerError() : std::logic_error("ApiManager has not started") {}

std::shared_ptr<ChannelSdk> ChannelSdk::getInstance() {
  std::lock_guard lock(instanceLock_);
  if (!_instance) _instance = New();
  return _instance;
}

std::shared_ptr<ApiManager> ChannelSdk::Live() {
  auto live = ApiManager::getInstance();
  if (!live) throw NoApiManagerError();
  return live;
}

void ChannelSdk::login(const std::string& type, const std::string& accessToken) {
  if (type == LoginType::Anonymously) {
    Live()->AnonymouslyLogin();
  } else if (type == LoginType::FaceBook) {
    Live()->FaceBookLogin();
  } else if (type == LoginType::GooglePlay) {
    Live()->GooglePlayLogin();
  }
}

void ChannelSdk::logout() { Live()->SignOut(); }

void ChannelSdk::pay(const std::shared_ptr<sdk::OrderInfo>& orderInfo, const std::shared_ptr<sdk::GameRoleInfo>& gameRoleInfo) {
  auto api = Live();
  if (!orderInfo) throw std::invalid_argument("pay: orderInfo is nil");
  api->GooglePay(orderInfo->goodsID);
}

std::shared_ptr<UserInfo> ChannelSdk::GetUserInfo() { return Live()->GetUserInfo(); }

std::optional<std::string> ChannelSdk::getConfigValue(const std::string& key) {
  return sdk::ChannelSupport::getConfigValue(key);
}

}  // namespace kvl
