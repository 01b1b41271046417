#include "services/UserInfo.h"

#include "platform/lua/bind/ScriptObject.h"

namespace kvl {

std::shared_ptr<UserInfo> UserInfo::Signed(std::string uid, std::string token, bool isAnonymous) {
  auto info = New();
  info->uid = std::move(uid);
  info->userName = "";
  info->token = std::move(token);
  info->sessid = "";
  info->time = "";
  info->IsAnonymous = isAnonymous;
  return info;
}

lua::Value UserInfoValue(const std::shared_ptr<UserInfo>& info) { return lua::ObjectValueOf(info); }

}  // namespace kvl
