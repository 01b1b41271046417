// The script bindings of the channel facade and the user record, driven from Lua.
#include <gmock/gmock.h>

#include "ServicesFixture.h"
#include "platform/engine/Application.h"
#include "platform/lua_engine/Bind.h"
#include "services/ChannelSdkWrap.h"
#include "services/UserInfoWrap.h"
#include "support/ScriptCases.h"

namespace kvl::test {
namespace {

using Texts = std::vector<std::string>;

// Runs each script chunk against the same Lua state that the fixture's scene owns. Bind needs that
// state, so a test calls MakeScene first, and any chunk that names channelsdk classes has to come
// after Bind.
class ServicesBindingTest : public ScriptCases<ServicesTest> {
 protected:
  // The scene's state with both bindings and the SDK types they take, as the module tree
  // would register them in channelsdk.
  void Bind() {
    // lm_ is null until MakeScene has run, so calling this first would dereference nothing.
    // MakeScene has already registered UserInfo without members, which is enough for recording
    // events; the wrapper registered below adds the fields and New that scripts use here.
    lua::LuaState& state = *lm_->luaState();
    lua::Registrar r(state);
    // Begin and End calls nest and must balance: the unnamed root module is opened first,
    // channelsdk inside it, and both are closed after the last enum.
    r.BeginModule("");
    r.BeginModule("channelsdk");
    ChannelSdkWrap::Register(state);
    UserInfoWrap::Register(state);
    // Only a getter is registered, with no New and no setter, so scripts can read errMsg but can
    // neither make an ErrorMsg nor change one through this binding.
    r.BeginClass<sdk::ErrorMsg>("ErrorMsg", "channelsdk");
    r.RegVar("errMsg", lua::Getter<sdk::ErrorMsg, &sdk::ErrorMsg::errMsg>);
    r.EndClass();
    r.BeginClass<sdk::OrderInfo>("OrderInfo", "channelsdk");
    r.RegFunction("New", lua::Constructors<sdk::OrderInfo, lua::New<>>);
    r.RegVar("goodsID", lua::Getter<sdk::OrderInfo, &sdk::OrderInfo::goodsID>,
             lua::Setter<sdk::OrderInfo, &sdk::OrderInfo::goodsID>);
    r.EndClass();
    r.BeginClass<sdk::GameRoleInfo>("GameRoleInfo", "channelsdk");
    r.RegFunction("New", lua::Constructors<sdk::GameRoleInfo, lua::New<>>);
    r.EndClass();
    r.BeginEnum<sdk::FuncType>("FuncType", "channelsdk");
    r.RegEnumValue("Share", sdk::FuncType::Share);
    r.EndEnum();
    r.BeginEnum<sdk::ToolBarPlace>("ToolBarPlace", "channelsdk");
    r.RegEnumValue("TopLeft", sdk::ToolBarPlace::TopLeft);
    r.EndEnum();
    r.EndModule();
    r.EndModule();
    // The global sdk is the class table, not an instance. The chunks must therefore call
    // sdk.getInstance() or sdk.New() to get an object, and a plain sdk.inited fails in the table
    // below.
    state.DoString("sdk = channelsdk.ChannelSdk");
  }

  // Looked up on each call instead of being stored, because the state does not exist until
  // MakeScene has built the LuaManager.
  lua::LuaState& ScriptState() override { return *lm_->luaState(); }
};

// The scene runs without StartAll, so no ApiManager exists. Stub calls must still answer, while a
// known login type and GetUserInfo must raise the "has not started" error in the script.
TEST_F(ServicesBindingTest, TheFacadeAnswersScripts) {
  MakeScene();
  Bind();
  player_->RunFrame();
  // getConfigValue throws on the fixture's default platform, so the switch to Android has to come
  // before the rows that read appId.
  engine::Application::set_platform(engine::RuntimePlatform::Android);
  sdk::FakeChannelSupport::set_values({{"appId", "10001-tw"}});
  // The long joined row checks nine answers at once: userId and getDeviceId are empty, then tw, 0,
  // 10001, 0, and 1, 1, 0 for hiding the bar, showing it and the user center, giving
  // "||tw|0|10001|0|1|1|0". In the arity rows the object counts as an argument: userId(1) called
  // with a colon reports '2', and channelName() called with a dot reports '0'. login accepts no
  // arguments or two, so one or three are rejected before any service is looked for.
  const Case cases[] = {
      {"return tostring(rawequal(sdk.getInstance(), sdk.getInstance()))", "true"},
      {"return tostring(rawequal(sdk.New(), sdk.getInstance()))", "false"},
      {"return tostring(sdk.New())", "channelsdk.ChannelSdk"},
      {"local s = sdk.getInstance() s:setListener(nil) s:reInit() s:init() s:exit() s:login() s:exitGame()"
       " local r = channelsdk.GameRoleInfo.New() s:createRole(r) s:enterGame(r) s:updateRole(r)"
       " s:enterYunKeFuCenter(r) s:callSDKShare(nil) s:updateRoleInfoWith(r, true)"
       " s:callFunction(channelsdk.FuncType.Share) return 'done'",
       "done"},
      {"local s = sdk.getInstance() return s:userId() .. '|' .. s:getDeviceId() .. '|' .. s:channelName() .. '|'"
       " .. s:channelVersion() .. '|' .. s:channelType() .. '|' .. s:SDKVersion() .. '|' .. s:hideToolBar() .. '|'"
       " .. s:showToolBar(channelsdk.ToolBarPlace.TopLeft) .. '|' .. s:enterUserCenter()",
       "||tw|0|10001|0|1|1|0"},
      {"local s = sdk.getInstance() return tostring(s:isFunctionSupported(channelsdk.FuncType.Share))"
       " .. tostring(s:isChannelHasExitDialog()) .. tostring(s:AppleAuthSupported())",
       "falsefalsefalse"},
      {"local s = sdk.getInstance() return s:getConfigValue('appId') .. tostring(s:getConfigValue('missing'))",
       "10001-twnil"},
      {"local s = sdk.New() s.inited = false return tostring(s.inited)", "true"},
      {"return sdk.getInstance():login('Anonymously')", "error: invalid arguments to method: channelsdk.ChannelSdk.login"},
      {"return sdk.getInstance():login(1, 2, 3)", "error: invalid arguments to method: channelsdk.ChannelSdk.login"},
      {"return sdk.getInstance():login('Anonymously', '')", "~ApiManager has not started"},
      {"return sdk.getInstance():login('GooglePlay', nil)", "~ApiManager has not started"},
      {"sdk.getInstance():login(nil, nil) return 'ignored'", "ignored"},  // no known type
      {"return sdk.getInstance():GetUserInfo()", "~ApiManager has not started"},
      {"return sdk.getInstance():showToolBar(0)", "~ToolBarPlace expected, got number"},
      {"return sdk.getInstance():userId(1)", "error: no overload for method takes '2' arguments"},
      {"return sdk.getInstance().channelName()", "error: no overload for method takes '0' arguments"},
      {"return sdk.New(1)", "error: invalid arguments to ctor method: channelsdk.ChannelSdk.New"},
      {"return sdk.inited", "~attempt to index inited on a nil value"},
      {"return sdk.getInstance():setListener(channelsdk.GameRoleInfo.New())",
       "~ChannelSdkListener expected, got channelsdk.GameRoleInfo"},
  };
  for (const auto& c : cases) Check(c);
}

// MakeScene and Bind come before StartAll, which keeps an existing scene and only adds ApiManager.
// Without that order StartAll would build the scene itself and the bindings would be missing from
// it.
TEST_F(ServicesBindingTest, SignInAndPayGoThroughTheLiveServices) {
  MakeScene();
  Bind();
  StartAll();
  Check({"sdk.getInstance():login('Anonymously', '') return 1", "1"});
  // The sign-in finishes on a worker and its report needs later frames, so neither the event nor
  // the user record may be read before this.
  Settle();
  EXPECT_EQ(TakeSeen(), Texts{"nil, 57, UserInfo"});
  // The uid is issued at run time, so only its length is compared: a uid of 8 characters would
  // give "truetrue8nil". The first "true" requires two reads of the record to yield the same Lua
  // object, not two equal wrappers.
  Check({"local u = sdk.getInstance():GetUserInfo()"
         " return tostring(rawequal(u, sdk.getInstance():GetUserInfo())) .. tostring(u.IsAnonymous) .. #u.uid"
         " .. tostring(u.errMsg)",
         "truetrue" + std::to_string(api_->GetUserInfo()->uid->size()) + "nil"});
  Check({"local o = channelsdk.OrderInfo.New() o.goodsID = 'com.trmo.bqsn_fund'"
         " sdk.getInstance():pay(o, channelsdk.GameRoleInfo.New()) return 1",
         "1"});
  // A nil order raises in the script at once. The single entry expected in purchasesStarted below
  // also shows that this call never reached the store.
  Check({"return sdk.getInstance():pay(nil, nil)", "~orderInfo is nil"});
  Settle();
  EXPECT_EQ(sdk::FakeStore::purchasesStarted(), Texts{"com.trmo.bqsn_fund"});
}

TEST_F(ServicesBindingTest, UserRecordsReadAndWriteTheirFields) {
  MakeScene();
  Bind();
  // The test keeps its own pointer to the record given to Lua, so writes made by scripts can be
  // checked natively at the end.
  auto signed_ = UserInfo::Signed("u-1", "tok", true);
  SetGlobal("signed", signed_);
  // A new record has nil in its text fields, whereas Signed fills sessid with an empty string; the
  // square brackets make that difference visible. The number 5 assigned to time joins the other
  // values as "abcd5true". Rows share the global signed, so a write in one row is seen by the rows
  // after it.
  const Case cases[] = {
      {"local u = channelsdk.UserInfo.New() return tostring(u.uid) .. tostring(u.userName) .. tostring(u.token)"
       " .. tostring(u.sessid) .. tostring(u.time) .. tostring(u.IsAnonymous) .. tostring(u.errMsg)",
       "nilnilnilnilnilfalsenil"},
      {"return signed.uid .. signed.token .. '[' .. signed.sessid .. ']' .. tostring(signed.IsAnonymous)", "u-1tok[]true"},
      {"local u = channelsdk.UserInfo.New() u.uid, u.userName, u.token, u.sessid, u.time = 'a', 'b', 'c', 'd', 5"
       " u.IsAnonymous = true return u.uid .. u.userName .. u.token .. u.sessid .. u.time .. tostring(u.IsAnonymous)",
       "abcd5true"},
      {"signed.sessid = nil return tostring(signed.sessid)", "nil"},
      {"signed.IsAnonymous = nil", "~boolean expected, got nil"},
      {"signed.errMsg = 'x'", "~errMsg"},
      {"return channelsdk.UserInfo.New(1)", "error: invalid arguments to ctor method: channelsdk.UserInfo.New"},
      {"return channelsdk.UserInfo.uid", "~attempt to index uid on a nil value"},
      {"return tostring(rawequal(signed, signed)) .. tostring(signed)", "truechannelsdk.UserInfo"},
  };
  for (const auto& c : cases) Check(c);
  // The script's nil must clear the optional itself and not store an empty string. The rejected
  // IsAnonymous = nil must leave the earlier true in place.
  EXPECT_FALSE(signed_->sessid.has_value());
  EXPECT_TRUE(signed_->IsAnonymous);
}

}  // namespace
}  // namespace kvl::test
