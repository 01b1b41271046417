#include "host/LoginManagerWrap.h"

#include "host/LoginManager.h"
#include "platform/lua_engine/Bind.h"

namespace kvl {

namespace {

// The notice routine as a stepping function.
lua::Routine LoadNotice(LoginManager& self) { return {self.LoadNotice()}; }

}  // namespace

void LoginManagerWrap::Register(lua::LuaState& state) {
  using namespace lua;
  using M = LoginManager;
  Registrar r(state);
  r.BeginClass<M, engine::ScriptComponent>("LoginManager");
  r.RegFunction("LoadNotice", SelfFunction<M, &LoadNotice>);
  r.RegFunction("DOFillAmount", Function<M, &M::DOFillAmount>);
  r.RegFunction("Destroy", Function<M, &M::Destroy>);
  r.RegFunction("UpdateError", Function<M, &M::UpdateError>);
  r.RegVar("mText", Getter<M, &M::mText>, Setter<M, &M::mText>);
  r.RegVar("mProgress", Getter<M, &M::mProgress>, Setter<M, &M::mProgress>);
  r.RegVar("mNoticeText", Getter<M, &M::mNoticeText>, Setter<M, &M::mNoticeText>);
  r.RegVar("UseAssetBundle", Getter<M, &M::UseAssetBundle>, Setter<M, &M::UseAssetBundle>);
  r.RegVar("mCanvasScaler", Getter<M, &M::mCanvasScaler>, Setter<M, &M::mCanvasScaler>);
  r.RegVar("channelWWW", Getter<M, &M::channelWWW>, Setter<M, &M::channelWWW>);
  r.RegVar("FirstRun", StaticGetter<&M::FirstRun>);
  r.EndClass();
}

}  // namespace kvl
