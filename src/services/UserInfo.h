#pragma once
// The signed-in user's record handed to scripts (channelsdk.UserInfo).  ApiManager makes
// a new one for every id token it fetches and never changes one it has handed out.
#include <memory>
#include <optional>
#include <string>

#include "platform/lua/Value.h"
#include "platform/sdk/ChannelRecords.h"

namespace kvl {

class UserInfo : public sdk::ErrorMsg {
 public:
  // Texts are absent in a new record.
  std::optional<std::string> uid;
  std::optional<std::string> userName;
  std::optional<std::string> token;
  std::optional<std::string> sessid;
  std::optional<std::string> time;
  bool IsAnonymous = false;

  static std::shared_ptr<UserInfo> New() { return std::make_shared<UserInfo>(); }
  // The record of a user whose id token was just fetched.
  static std::shared_ptr<UserInfo> Signed(std::string uid, std::string token, bool isAnonymous);
};

// The script argument for `info` (nil for null): its script object.
lua::Value UserInfoValue(const std::shared_ptr<UserInfo>& info);

}  // namespace kvl
