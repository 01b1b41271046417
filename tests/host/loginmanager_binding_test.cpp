// The script binding of the boot controller, driven from Lua.
#include <gmock/gmock.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "HostFixture.h"
#include "host/LoginManager.h"
#include "host/LoginManagerWrap.h"
#include "platform/engine/CanvasScaler.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/WebRequest.h"
#include "platform/lua/LuaTestSupport.h"
#include "platform/lua_engine/Bind.h"
#include "support/ScriptCases.h"

namespace kvl::test {
namespace {

using ::testing::HasSubstr;
namespace e = engine;

// The controller sits on an inactive object: it never wakes, so no boot runs.
class LoginManagerBindingTest : public ScriptCases<HostTest> {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    LoginManager::ResetReportsForTest();
    // Replaces the real sender, so reports land in reports_ as the value of their first form
    // field. The hook is static and captures this, which is why TearDown must clear it before the
    // fixture goes away.
    LoginManager::reportSender = [this](const std::string&, const e::WebRequest::Form& form) {
      reports_.push_back(form.at(0).second);
    };
    auto go = e::GameObject::Create("LoginManager");
    // Made inactive before the component is added, because adding it to an active object would
    // wake it at once.
    go->SetActive(false);
    login_ = go->AddComponent<LoginManager>();
    lua::Registrar r(*state_);
    r.BeginModule("");
    LoginManagerWrap::Register(*state_);
    // The field types need bindings of their own: scripts store and read back such objects, and
    // type errors quote these names, as in "Text expected, got Image".
    EngineClass<e::Text>(r, "Text");
    EngineClass<e::Image>(r, "Image");
    EngineClass<e::CanvasScaler>(r, "CanvasScaler");
    EngineClass<e::WebRequest>(r, "WebRequest");
    r.EndModule();
    SetGlobal("login", login_);
  }
  void TearDown() override {
    unsetenv("KVL_NOTICE_ROOT");
    LoginManager::reportSender = nullptr;
    LoginManager::ResetReportsForTest();
    // login_ can hold a script function in func, and the state holds engine objects such as the
    // login global, so both are let go before the base fixture is torn down.
    login_.reset();
    state_.reset();
    HostTest::TearDown();
  }

  lua::LuaState& ScriptState() override { return *state_; }
  // Calls the routine `step` once per round until it ends; the number of calls that
  // answered true, or -1 when it did not end within the rounds.
  int RunRoutine(const std::string& step) {
    // At most 5000 calls with a pause of 1 ms or more after each, so a stuck routine ends after
    // some seconds. The pause gives a pending web request time to proceed. A routine that answers
    // false on its first call gives 0.
    for (int calls = 0; calls < 5000; ++calls) {
      if (Run("return " + step + "()") == "false") return calls;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return -1;
  }
  std::shared_ptr<e::Text> NewText() { return e::GameObject::CreateUI("Text")->AddComponent<e::Text>(); }

  // Created with the fixture object, so it exists before SetUp registers the classes in it.
  std::unique_ptr<lua::LuaState> state_ = lua::test::NewState();
  std::shared_ptr<LoginManager> login_;
  std::vector<std::string> reports_;
};

TEST_F(LoginManagerBindingTest, FieldsAreTheControllersOwn) {
  auto text = NewText();
  auto bar = e::GameObject::CreateUI("Bar")->AddComponent<e::Image>();
  auto scaler = e::GameObject::CreateUI("Canvas")->AddComponent<e::CanvasScaler>();
  auto www = e::WebRequest::Get("channel.txt");
  SetGlobal("text", text);
  SetGlobal("bar", bar);
  SetGlobal("scaler", scaler);
  SetGlobal("www", www);
  // The cases share one state and one controller and run in order: the nil check has to come
  // before the fields are assigned, and the rejected assignments come after the good ones.
  const Case cases[] = {
      {"return tostring(login)", login_->ToString()},
      {"return tostring(login.mText) .. tostring(login.channelWWW)", "nilnil"},
      {"login.mText, login.mProgress, login.mNoticeText = text, bar, text"
       " return tostring(rawequal(login.mText, text)) .. tostring(rawequal(login.mProgress, bar))"
       " .. tostring(rawequal(login.mNoticeText, text))",
       "truetruetrue"},
      {"login.mCanvasScaler, login.channelWWW = scaler, www"
       " return tostring(rawequal(login.mCanvasScaler, scaler)) .. tostring(rawequal(login.channelWWW, www))",
       "truetrue"},
      {"login.UseAssetBundle = true return tostring(login.UseAssetBundle)", "true"},
      {"return tostring(LoginManager.FirstRun)", LoginManager::FirstRun() ? "true" : "false"},
      {"LoginManager.FirstRun = false", "~field or property FirstRun of class LoginManager is read-only"},
      {"login.mText = bar", "~Text expected, got Image"},
      {"login.UseAssetBundle = nil", "~boolean expected, got nil"},
      {"return LoginManager.mText", "~attempt to index mText on a nil value"},
      {"return login.func", "~field or method func does not exist in class LoginManager"},
      {"return LoginManager.New", "~New"},
      {"return tostring(LoginManager.__eq(login, login)) .. tostring(LoginManager.__eq(login, nil))", "truefalse"},
  };
  for (const auto& c : cases) Check(c);
  // The host side must see the very objects that the script assigned. It also shows that the
  // rejected writes changed nothing: mText is still text after "login.mText = bar", and
  // UseAssetBundle is still true after the nil.
  EXPECT_EQ(login_->mText, text);
  EXPECT_EQ(login_->mProgress, bar);
  EXPECT_EQ(login_->mCanvasScaler, scaler);
  EXPECT_EQ(login_->channelWWW, www);
  EXPECT_TRUE(login_->UseAssetBundle);
}

TEST_F(LoginManagerBindingTest, MembersRunFromScripts) {
  auto bar = e::GameObject::CreateUI("Bar")->AddComponent<e::Image>();
  login_->mProgress = bar;
  // Starts at a value other than 0, so the 0 expected later can only come from DOFillAmount.
  bar->set_fillAmount(0.5f);
  state_->DoString("function pre() end");
  // Gives the shut-down a live script function to release, which the IsAlive check below relies
  // on.
  login_->func = state_->GetFunction("pre");
  // The counts in the messages include the object itself. login:DOFillAmount(1) passes login and
  // 1, hence '2', while login.Destroy() with a dot passes nothing, hence '0'.
  const Case cases[] = {
      {"login:DOFillAmount() return 0", "0"},
      {"LoginManager.UpdateError('boom', 'at start.lua:3') return 0", "0"},
      {"LoginManager.UpdateError('boom')", "error: no overload for method takes '1' arguments"},
      {"login:DOFillAmount(1)", "error: no overload for method takes '2' arguments"},
      {"login.Destroy()", "error: no overload for method takes '0' arguments"},
      {"LoginManager.Destroy(5)", "~LoginManager expected, got number"},
      {"login:Destroy() return 0", "0"},
  };
  for (const auto& c : cases) Check(c);
  EXPECT_EQ(bar->fillAmount(), 0);  // the fill animation starts empty
  // Of the two UpdateError calls only the one with both arguments sends a report, with message and
  // stack joined by a newline. The overload error is raised before anything is sent.
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_THAT(reports_[0], HasSubstr("boom\nat start.lua:3"));
  EXPECT_FALSE(login_->func.IsAlive());  // the shut-down released the pre-game function
  // The script still holds its login global after the object is destroyed. A call through it must
  // raise a script error that names the method, not reach the dead object.
  e::Object::Destroy(login_);
  EXPECT_THAT(Run("login:LoadNotice()"), HasSubstr("null reference: LoginManager.LoadNotice"));
}

TEST_F(LoginManagerBindingTest, LoadNoticeGivesARoutineThatFillsTheNoticeText) {
  const struct {
    const char* notice;  // the file the notice URL names, or null for none
    std::string shown;
  } cases[] = {
      {"今日維護", "今日維護"},
      {nullptr, "公告獲取失敗！"},
  };
  for (const auto& c : cases) {
    // Each case has a root of its own, so the second one cannot find the notice file written for
    // the first.
    const fs::path root = root_ / (c.notice ? "notice" : "none");
    if (c.notice) WriteText(root / "game" / "Notice" / "HelloNotice.php", c.notice);
    // Set before LoadNotice is called, so the routine looks under this case's root.
    setenv("KVL_NOTICE_ROOT", root.string().c_str(), 1);
    auto text = NewText();
    login_->mNoticeText = text;
    EXPECT_EQ(Run("step = login:LoadNotice() return type(step)"), "function");
    EXPECT_EQ(text->text, "");  // nothing happens before the runner steps it
    // At least one step must answer true, meaning the routine waited for its request. The -1 of a
    // routine that never ended fails here too.
    EXPECT_GE(RunRoutine("step"), 1);
    // A missing file is not a script error: the routine ends normally and shows the fallback text.
    EXPECT_EQ(text->text, c.shown);
    EXPECT_EQ(Run("return step()"), "false");  // an ended routine stays ended
  }
  EXPECT_EQ(Run("return login:LoadNotice(1)"), "error: no overload for method takes '2' arguments");
}

}  // namespace
}  // namespace kvl::test
