// The channel services reached by game scripts through the whole module tree: the
// listener component made and found by a script, sign-in and purchase through the
// facade, and the service components of the scene found by name.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "platform/lua_engine/LuaClient.h"
#include "script/callbacks/DelegateFactory.h"
#include "script/registry/LuaBinder.h"
#include "support/ScriptCases.h"

namespace kvl::test {
namespace {

using Texts = std::vector<std::string>;

class ServicesFromLua : public ScriptCases<ServicesTest> {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    lua::LuaClient::SetRegistrationHooks(&LuaBinder::Bind, &DelegateFactory::Init);
  }
  void TearDown() override {
    ServicesTest::TearDown();
    lua::LuaClient::SetRegistrationHooks({}, {});
  }
  lua::LuaState& ScriptState() override { return *lm_->luaState(); }
};

TEST_F(ServicesFromLua, ScriptsSignInAndBuyThroughTheFacade) {
  MakeScene();
  StartAll();  // the boot scene's service object, made natively as the boot makes it
  Check({R"(
    sdk = channelsdk.ChannelSdk.getInstance()
    local channel = GameObject.New('Channel', typeof(channelsdk.ChannelSdkListener))
    listener = channel:GetComponent(typeof(channelsdk.ChannelSdkListener))
    sdk:setListener(listener)
    sdk:login('Anonymously', '')
    return rawequal(engine.Object.FindObjectOfType(typeof(channelsdk.ChannelSdkListener)), listener)
  )",
         "true"});
  Settle();
  EXPECT_EQ(TakeSeen(), Texts{"nil, 57, UserInfo"});
  Check({R"(
    local order = channelsdk.OrderInfo.New()
    order.goodsID = 'com.trmo.bqsn_fund'
    sdk:pay(order, channelsdk.GameRoleInfo.New())
    return sdk:GetUserInfo().IsAnonymous
  )",
         "true"});
  Settle();
  EXPECT_EQ(sdk::FakeStore::purchasesStarted(), Texts{"com.trmo.bqsn_fund"});
  const Texts seen = TakeSeen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_THAT(seen[0], ::testing::StartsWith("nil, 1096"));
  // The service object's unbound component is found by the class scripts know it as.
  CheckAll({
      {"local s = GameObject.Find('Singleton') return getmetatable(s:GetComponent('ScriptComponent')) "
       "== engine.ScriptComponent",
       "true"},
      {"return GameObject.Find('Singleton'):GetComponent('ApiManager')", "nil"},
  });
}

}  // namespace
}  // namespace kvl::test
