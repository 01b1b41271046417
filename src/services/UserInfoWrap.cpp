#include "services/UserInfoWrap.h"

#include "platform/lua_engine/Bind.h"
#include "services/UserInfo.h"

namespace kvl {

namespace {

using Text = std::optional<std::string> UserInfo::*;

template <Text M>
int GetText(lua_State* L) {
  UserInfo* self = lua::detail::ReadVarSelf<UserInfo>(L, 2);
  const auto& value = self->*M;
  if (value) {
    lua::Arg<std::string_view>::Push(L, *value);
  } else {
    lua_pushnil(L);
  }
  return 1;
}

template <Text M>
int SetText(lua_State* L) {
  UserInfo* self = lua::detail::ReadVarSelf<UserInfo>(L, 2);
  if (lua_isnil(L, 3)) {
    (self->*M).reset();
  } else {
    self->*M = lua::Arg<std::string>::Read(L, 3);
  }
  return 0;
}

template <Text M>
void RegText(lua::Registrar& r, const char* name) {
  r.RegVar(name, lua::Guarded<&GetText<M>>, lua::Guarded<&SetText<M>>);
}

}  // namespace

void UserInfoWrap::Register(lua::LuaState& state) {
  using namespace lua;
  Registrar r(state);
  r.BeginClass<UserInfo, sdk::ErrorMsg>("UserInfo", "channelsdk");
  r.RegFunction("New", Constructors<UserInfo, New<>>);
  r.RegFunction("__tostring", ObjectToString);
  RegText<&UserInfo::uid>(r, "uid");
  RegText<&UserInfo::userName>(r, "userName");
  RegText<&UserInfo::token>(r, "token");
  RegText<&UserInfo::sessid>(r, "sessid");
  RegText<&UserInfo::time>(r, "time");
  r.RegVar("IsAnonymous", Getter<UserInfo, &UserInfo::IsAnonymous>, Setter<UserInfo, &UserInfo::IsAnonymous>);
  r.EndClass();
}

}  // namespace kvl
