#pragma once
// Script binding of ChannelSdk (channelsdk.ChannelSdk): the facade's members, login by
// argument count (none, or type and access token), New() for a separate facade, and
// `inited`, which always reads true.  getConfigValue gives nil for a missing value.
namespace kvl {

namespace lua {
class LuaState;
}

class ChannelSdkWrap {
 public:
  // Registers into the open module (channelsdk).
  static void Register(lua::LuaState& state);
};

}  // namespace kvl
