/*
 * Checks the channel facade's fixed answers, the calls it passes on to ApiManager, its listener's
 * callbacks and the push bridge. Tests of stub answers and Android lookups need no Lua scene,
 * while those that expect script events build one and settle it before reading what was recorded.
 * Calls that depend on ApiManager are tried both with and without one. The facade returned by
 * getInstance is shared state, so a test that relies on its _inited field sets that field itself.
 */
#include <functional>

#include "ServicesFixture.h"
#include "platform/engine/Application.h"
#include "services/ChannelSdkEventHandle.h"

namespace kvl::test {
namespace {

using Texts = std::vector<std::string>;

class ChannelTest : public ServicesTest {};

TEST_F(ChannelTest, StubsGiveTheirFixedAnswers) {
  // The shared instance and a fresh one must agree, since scripts can obtain either. No scene is
  // made: these answers depend on neither Lua nor ApiManager.
  for (const auto& sdk : {ChannelSdk::getInstance(), ChannelSdk::New()}) {
    EXPECT_EQ(sdk->channelType(), 10001);
    EXPECT_EQ(sdk->channelName(), "tw");
    EXPECT_EQ(sdk->channelVersion(), "0");
    EXPECT_EQ(sdk->SDKVersion(), "0");
    EXPECT_EQ(sdk->userId(), "");
    EXPECT_EQ(sdk->getDeviceId(), "");
    EXPECT_EQ(sdk->showToolBar(sdk::ToolBarPlace::TopLeft), 1);
    EXPECT_EQ(sdk->hideToolBar(), 1);
    EXPECT_EQ(sdk->enterUserCenter(), 0);
    EXPECT_FALSE(sdk->isFunctionSupported(sdk::FuncType::Share));
    EXPECT_FALSE(sdk->isChannelHasExitDialog());
    EXPECT_FALSE(sdk->AppleAuthSupported());
    // The setter stores the value but the getter does not report it: after set_inited(false) the
    // field _inited is false and inited() is still true. Code that needs the stored flag has to
    // read the field.
    sdk->set_inited(false);
    EXPECT_TRUE(sdk->inited());
    EXPECT_FALSE(sdk->_inited);
  }
  EXPECT_EQ(ChannelSdk::getInstance(), ChannelSdk::getInstance());
  EXPECT_NE(ChannelSdk::New(), ChannelSdk::getInstance());
}

TEST_F(ChannelTest, CallsNeedingApiManagerFailWithoutOne) {
  MakeScene();
  player_->RunFrame();
  ChannelSdk& sdk = Facade();
  auto order = std::make_shared<sdk::OrderInfo>();
  // The calls are wrapped in lambdas so that none runs until the loop below, where each is
  // expected to throw on its own and is named in the failure message.
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"Anonymously", [&] { sdk.login("Anonymously", ""); }},
      {"FaceBook", [&] { sdk.login("FaceBook", ""); }},
      {"GooglePlay", [&] { sdk.login("GooglePlay", ""); }},
      {"logout", [&] { sdk.logout(); }},
      {"pay", [&] { sdk.pay(order, nullptr); }},
      {"GetUserInfo", [&] { sdk.GetUserInfo(); }},
  };
  for (const auto& [name, call] : calls) EXPECT_THROW(call(), NoApiManagerError) << name;
  // An unknown type and the login without arguments return without asking for ApiManager, so they
  // must not throw even here.
  EXPECT_NO_THROW(sdk.login("Other", ""));
  EXPECT_NO_THROW(sdk.login());
  EXPECT_NO_THROW(sdk.init());
}

TEST_F(ChannelTest, PayForwardsOnlyTheGoodsId) {
  StartAll();
  auto order = std::make_shared<sdk::OrderInfo>();
  order->goodsID = "com.trmo.bqsn_fund";
  order->goodsName = "ignored";
  auto role = std::make_shared<sdk::GameRoleInfo>();
  Facade().pay(order, role);
  // The role may be null because it is not used, and a separate facade reaches the same ApiManager
  // as the shared one.
  ChannelSdk::New()->pay(order, nullptr);
  // A null order is refused in the call itself, even with ApiManager running, so the store still
  // sees two purchases and the script two events.
  EXPECT_THROW(Facade().pay(nullptr, role), std::invalid_argument);
  Settle();
  EXPECT_EQ(sdk::FakeStore::purchasesStarted(), (Texts{"com.trmo.bqsn_fund", "com.trmo.bqsn_fund"}));
  EXPECT_EQ(Seen().size(), 2u);
}

TEST_F(ChannelTest, ConfigValuesComeFromTheAndroidSupportObject) {
  // Off Android the call throws before it reaches the support object, which is why this query is
  // absent from the list checked at the end. A key that is merely missing gives nullopt instead.
  EXPECT_THROW(Facade().getConfigValue("appId"), sdk::AndroidBridgeError);
  engine::Application::set_platform(engine::RuntimePlatform::Android);
  sdk::FakeChannelSupport::set_values({{"appId", "10001-tw"}});
  EXPECT_EQ(Facade().getConfigValue("appId"), "10001-tw");
  EXPECT_EQ(Facade().getConfigValue("missing"), std::nullopt);
  EXPECT_EQ(sdk::FakeChannelSupport::queries(), (Texts{"appId", "missing"}));
}

// The listener's callbacks, called directly: nothing in the host calls them.
struct HandleCase {
  const char* name;
  std::function<void(ChannelSdkEventHandle&)> call;
  // The complete list of script events in order; an empty list means the callback must send none.
  Texts events;
  // Null skips the log check; it does not claim that nothing was logged.
  const char* logged;  // or null
};

// A null text leaves errMsg unset, which is different from an empty text: the script then receives
// nil where it would otherwise get a string.
std::shared_ptr<sdk::ErrorMsg> Err(const char* text) {
  auto e = std::make_shared<sdk::ErrorMsg>();
  if (text) e->errMsg = text;
  return e;
}

class EventHandle : public ChannelTest, public ::testing::WithParamInterface<HandleCase> {};

TEST_P(EventHandle, Table) {
  MakeScene();
  player_->RunFrame();
  auto handle = engine::GameObject::Create("Handle")->AddComponent<ChannelSdkEventHandle>();
  player_->RunFrame();  // its start hands it to the facade, which keeps nothing
  // The component has had a frame by now, so its start has run. The callbacks only queue their
  // events, hence the Settle before comparing.
  GetParam().call(*handle);
  Settle();
  EXPECT_EQ(Seen(), GetParam().events);
  if (GetParam().logged) {
    EXPECT_TRUE(Logged(GetParam().logged)) << GetParam().logged;
  }
}

// For a failed login the text goes two ways: "denied" is appended to the log prefix, giving
// "onLoginFaileddenied", and is passed to the script with code 59. Without a text, or without a
// record at all, the log holds the bare prefix and the script gets nil. The pay callbacks,
// onSucceed, onFailed and onInitFailed only log.
INSTANTIATE_TEST_SUITE_P(Services, EventHandle, ::testing::Values(
    HandleCase{"InitSuccess", [](auto& h) { h.onInitSuccess(); }, {"nil, 56"}, nullptr},
    HandleCase{"InitFailed", [](auto& h) { h.onInitFailed(Err("bad key")); }, {}, "onInitFailedbad key"},
    HandleCase{"LoginSuccess", [](auto& h) { h.onLoginSuccess(UserInfo::New()); }, {"nil, 57, UserInfo"}, nullptr},
    HandleCase{"SwitchAccount", [](auto& h) { h.onSwitchAccountSuccess(UserInfo::New()); }, {"nil, 74, UserInfo"}, nullptr},
    HandleCase{"LoginFailed", [](auto& h) { h.onLoginFailed(Err("denied")); }, {"nil, 59, \"denied\""}, "onLoginFaileddenied"},
    HandleCase{"LoginFailedWithoutText", [](auto& h) { h.onLoginFailed(Err(nullptr)); }, {"nil, 59, nil"}, "onLoginFailed"},
    HandleCase{"LoginFailedWithoutRecord", [](auto& h) { h.onLoginFailed(nullptr); }, {"nil, 59, nil"}, "onLoginFailed"},
    HandleCase{"LogoutSuccess", [](auto& h) { h.onLogoutSuccess(); }, {"nil, 58"}, nullptr},
    HandleCase{"Succeed", [](auto& h) { h.onSucceed("x=1"); }, {}, "sdk onSucceed:x=1"},
    HandleCase{"Failed", [](auto& h) { h.onFailed("oops"); }, {}, "sdk onFailed:oops"},
    HandleCase{"PaySuccess", [](auto& h) { h.onPaySuccess(nullptr); }, {}, "onPaySuccess"},
    HandleCase{"PayFailed", [](auto& h) { h.onPayFailed(nullptr); }, {}, "onPayFailed"},
    HandleCase{"PayCancel", [](auto& h) { h.onPayCancel(nullptr); }, {}, "onPayCancel"},
    HandleCase{"ExitSuccess", [](auto& h) { h.onExitSuccess(); }, {"nil, 75"}, "onExitSuccess"}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(ChannelTest, InitSuccessSetsTheFacadesFlag) {
  MakeScene();
  player_->RunFrame();
  auto handle = engine::GameObject::Create("Handle")->AddComponent<ChannelSdkEventHandle>();
  // Cleared through the field, and checked through it below, because inited() answers true
  // whatever is stored and would hide a missing write.
  ChannelSdk::getInstance()->_inited = false;
  handle->onInitSuccess();
  EXPECT_TRUE(ChannelSdk::getInstance()->_inited);
}

// Follows the order of calls on the push class. The call off Android leaves no entry, and the
// failed Load is not remembered, so the next use loads again and sets the context once. After that
// GetIsOpen goes out on both reads, while two pushInstance calls add a single getInstance.
TEST_F(ChannelTest, PushBridgeLooksUpOnceAndReadsTheFlagEveryTime) {
  EXPECT_THROW(PushBridge::GetIsOpen(), sdk::AndroidBridgeError);
  engine::Application::set_platform(engine::RuntimePlatform::Android);
  sdk::FakePushClass::set_hasClass(false);
  EXPECT_THROW(PushBridge::pushInstance(), sdk::AndroidException);
  sdk::FakePushClass::set_hasClass(true);
  EXPECT_FALSE(PushBridge::GetIsOpen());
  sdk::FakePushClass::set_isOpen(true);
  EXPECT_TRUE(PushBridge::GetIsOpen());
  EXPECT_EQ(PushBridge::pushInstance(), PushBridge::pushInstance());
  EXPECT_EQ(PushBridge::currentActivity(), sdk::AndroidPlayer::currentActivity());
  EXPECT_EQ(sdk::FakePushClass::calls(),
            (Texts{"Load", "Load", "SetContext(android.app.Activity)", "GetIsOpen", "GetIsOpen", "getInstance"}));
}

}  // namespace
}  // namespace kvl::test
