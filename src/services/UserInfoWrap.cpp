/*
 * Exposes UserInfo to Lua through one Register call, which opens the class, adds a constructor
 * without arguments and binds field accessors by member pointer, so scripts work on the C++
 * members themselves.
 */
#include "services/UserInfoWrap.h"

#include "platform/lua_engine/Bind.h"
#include "services/UserInfo.h"

namespace kvl {

void UserInfoWrap::Register(lua::LuaState& state) {
  using namespace lua;
  Registrar r(state);
  // The constructor and variables belong to the class opened here, so they must be registered
  // before EndClass.
  r.BeginClass<UserInfo, sdk::ErrorMsg>("UserInfo", "channelsdk");
  r.RegFunction("New", Constructors<UserInfo, New<>>);
  r.RegVar("uid", Getter<UserInfo, &UserInfo::uid>, Setter<UserInfo, &UserInfo::uid>);
  r.RegVar("userName", Getter<UserInfo, &UserInfo::userName>, Setter<UserInfo, &UserInfo::userName>);
  r.RegVar("token", Getter<UserInfo, &UserInfo::token>, Setter<UserInfo, &UserInfo::token>);
  r.RegVar("sessid", Getter<UserInfo, &UserInfo::sessid>, Setter<UserInfo, &UserInfo::sessid>);
  r.RegVar("time", Getter<UserInfo, &UserInfo::time>, Setter<UserInfo, &UserInfo::time>);
  r.RegVar("IsAnonymous", Getter<UserInfo, &UserInfo::IsAnonymous>, Setter<UserInfo, &UserInfo::IsAnonymous>);
  r.EndClass();
}

}  // namespace kvl
