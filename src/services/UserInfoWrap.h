#pragma once
// Script binding of UserInfo (channelsdk.UserInfo) on the channel SDK's error record
// (channelsdk.ErrorMsg, whose table is reserved until the SDK's types register): New()
// and the record's fields, read and write; an absent text reads nil, and writing nil
// makes it absent.
namespace kvl {

namespace lua {
class LuaState;
}

class UserInfoWrap {
 public:
  // Registers into the open module (channelsdk).
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
