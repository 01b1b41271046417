// The localisation hooks against a real main Lua state whose scripts record every call.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/HostFixture.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/standin/Interface.h"
#include "platform/engine/standin_ui/Widgets.h"
#include "platform/lua/LuaState.h"
#include "platform/lua_engine/Bind.h"
#include "platform/lua_engine/LuaClient.h"
#include "support/ScriptCases.h"
#include "ui/MultilanguageBase.h"
#include "ui/MultilanguageBaseWrap.h"
#include "ui/MultilanguageImageHelper.h"
#include "ui/MultilanguageTextHelper.h"
#include "ui/MultilanguageTextScript.h"

namespace kvl::test {
namespace {

// The stubs write to one list, so a test can check the order of calls across functions. note looks
// up the global calls each time, which lets a test swap in a new table. AppearEvent raises before
// it notes, so a failing call leaves no entry. TransUIText wraps its answer, so "hello" becomes
// "T(hello)" and a translated label can be told from an untouched one.
const char* kStart = R"lua(
calls = {}
local function note(s) calls[#calls + 1] = s end
function dumpstack(e) return tostring(e) end
function AppearEvent(obj, code, text)
  if code ~= 125 then return end
  if failAppear then error("bad text") end
  note("appear:" .. tostring(obj) .. ":" .. tostring(text))
end
lan = "en"
function GetLan() note("getlan") return lan end
function ChangeImageSpriteLan(tf, key, n) note("image:" .. tostring(tf) .. ":" .. key .. ":" .. n) end
function ChangeButtonSpritesLan(tf, h, p, d) note("button:" .. h .. "," .. p .. "," .. d) end
function TransUIText(s) note("trans:" .. s) return "T(" .. s .. ")" end
)lua";

// The hook classes keep their cached script functions and the last language answer in static
// fields, which SetUp clears so that no test sees those of the one before. Tests that need a main
// Lua state call Start themselves.
class Localisation : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    MultilanguageBase::funcGetLan = {};
    MultilanguageBase::isNeedTranslate = false;
    MultilanguageImageHelper::funcChangeImageSpriteLan = {};
    MultilanguageImageHelper::funcChangeButtonSpritesLan = {};
    // This has to be set before Start makes the manager, so that the new state gets the classes.
    // The two stubs let transforms and texts reach the scripts as arguments.
    lua::LuaClient::SetRegistrationHooks(
        [](lua::LuaState& state) {
          lua::Registrar r(state);
          r.BeginModule("");
          StubClass<engine::Transform>(r, "Transform");
          StubClass<engine::Text>(r, "Text");
          MultilanguageBaseWrap::Register(state);
          r.EndModule();
        },
        nullptr);
    // The hook takes messages of any severity, so an empty log means nothing at all was reported.
    // It captures this and must be removed before the fixture goes away.
    hook = engine::Debug::AddLogHook(
        [this](const std::string& m, const std::string&, engine::LogType t) { log.push_back(m); });
  }
  void TearDown() override {
    engine::Debug::RemoveLogHook(hook);
    lua::LuaClient::SetRegistrationHooks(nullptr, nullptr);
    HostTest::TearDown();
  }

  // The scripts are installed before the manager is made, and one frame then brings it up.
  // Start-up messages are cleared so that tests see only their own. A failed ASSERT here leaves
  // this function but not the test that called it.
  void Start() {
    InstallScripts(kStart);
    manager = MakeLuaManager();
    player_->RunFrame();
    ASSERT_TRUE(LuaManager::IsInit);
    log.clear();
  }
  void Lua(const std::string& chunk) { LuaManager::mLua()->DoString(chunk); }
  // The calls the scripts saw since the last read, joined by '|'.
  std::string Calls() {
    // Reading empties the list, so each check covers only the calls since the last one. The joined
    // text comes back through a global.
    Lua("__calls = table.concat(calls, '|') calls = {}");
    return LuaManager::mLua()->GetGlobal("__calls").Get<std::string>();
  }

  struct Hooks {
    std::shared_ptr<MultilanguageImageHelper> image;
    std::shared_ptr<MultilanguageTextHelper> text;
    std::shared_ptr<engine::Text> label;
  };
  // An image hook and a text hook, started by the next frame.
  Hooks Make(bool withImage, bool withButton, engine::ui::Transition transition) {
    // The hooks do their work at their start in the next frame, so fields set after AddComponent
    // are still seen. The image hook is added before the text hook, and the expected calls come in
    // that order.
    auto go = engine::GameObject::CreateUI("Flag");
    Hooks h;
    h.image = go->AddComponent<MultilanguageImageHelper>();
    h.image->imagePath = "flag";
    h.image->highlightPath = "h";
    h.image->pressedPath = "p";
    h.image->disablePath = "d";
    if (withImage) h.image->image = go->AddComponent<engine::Image>();
    if (withButton) {
      auto b = go->AddComponent<engine::ui::Button>();
      b->transition = transition;
      h.image->button = b;
    }
    h.label = go->AddComponent<engine::Text>();
    h.label->text = "hello";
    h.text = go->AddComponent<MultilanguageTextHelper>();
    h.text->text = h.label;
    return h;
  }

  std::shared_ptr<LuaManager> manager;
  std::vector<std::string> log;
  engine::HookId hook = 0;
};

// The image hook and the text hook each ask for the language, hence two getlan entries in every
// row. Zh_cn stops both there, while a nil language still counts as one that needs translation.
// Button sprites are asked for only when there is a button and its transition is SpriteSwap.
TEST_F(Localisation, HooksAskTheScriptsUnlessTheLanguageNeedsNone) {
  using T = engine::ui::Transition;
  struct Case {
    const char* lan;
    bool image, button;
    T transition;
    const char* calls;
  } cases[] = {
      {"'Zh_cn'", true, true, T::SpriteSwap, "getlan|getlan"},
      {"'en'", true, true, T::SpriteSwap,
       "getlan|image:Flag (RectTransform):flag:0|button:h,p,d|getlan|trans:hello"},
      {"nil", true, true, T::SpriteSwap, "getlan|image:Flag (RectTransform):flag:0|button:h,p,d|getlan|trans:hello"},
      {"'ar'", true, true, T::ColorTint, "getlan|image:Flag (RectTransform):flag:0|getlan|trans:hello"},
      {"'ar'", false, true, T::SpriteSwap, "getlan|button:h,p,d|getlan|trans:hello"},
      {"'ar'", false, false, T::SpriteSwap, "getlan|getlan|trans:hello"},
  };
  Start();
  // Objects of earlier rounds stay alive, but their hooks have already started and add no more
  // calls.
  for (const Case& c : cases) {
    Lua(std::string("lan = ") + c.lan);
    Hooks h = Make(c.image, c.button, c.transition);
    player_->RunFrame();
    EXPECT_EQ(Calls(), c.calls) << c.lan;
    // The table holds Lua source, so the quotes are part of the compared text and nil can stand
    // without them.
    const bool translated = std::string(c.lan) != "'Zh_cn'";
    EXPECT_EQ(h.label->text, translated ? "T(hello)" : "hello") << c.lan;
    EXPECT_EQ(MultilanguageBase::isNeedTranslate, translated);
  }
  EXPECT_THAT(log, ::testing::IsEmpty());
}

TEST_F(Localisation, FailuresEndTheHookSilently) {
  Start();
  // The replacements do not note themselves, so only the language questions show up in the calls.
  // The second one shows that the failed image hook does not stop the text hook.
  Lua("function ChangeImageSpriteLan() error('no sprite') end function TransUIText() error('no text') end");
  Hooks h = Make(true, true, engine::ui::Transition::SpriteSwap);
  player_->RunFrame();
  EXPECT_EQ(Calls(), "getlan|getlan");  // no button call after the failed image call
  EXPECT_EQ(h.label->text, "hello");
  Lua("function TransUIText() return nil end");
  // A hook asks once, at its start, so each variant of the script function needs a new object.
  h = Make(false, false, engine::ui::Transition::None);
  player_->RunFrame();
  EXPECT_EQ(h.label->text, "hello");  // an answer that is no text changes nothing
  EXPECT_THAT(log, ::testing::IsEmpty());

  // A function that is missing is reported once by name, unlike one that raises, which left the
  // log empty above.
  Lua("TransUIText = nil");
  h = Make(false, false, engine::ui::Transition::None);
  player_->RunFrame();
  EXPECT_EQ(h.label->text, "hello");
  EXPECT_THAT(log, ::testing::ElementsAre(::testing::HasSubstr("TransUIText")));  // the lookup's own message
}

TEST_F(Localisation, WithoutAMainStateNothingIsAsked) {
  Hooks h = Make(true, true, engine::ui::Transition::SpriteSwap);
  // Set to true by hand so that the false returned below can be told from the stored value.
  MultilanguageBase::isNeedTranslate = true;
  player_->RunFrame();
  EXPECT_FALSE(MultilanguageBase::IsNeedTranslate());
  EXPECT_TRUE(MultilanguageBase::isNeedTranslate);  // a failure keeps the last answer
  EXPECT_EQ(h.label->text, "hello");
  EXPECT_THAT(log, ::testing::IsEmpty());
}

TEST_F(Localisation, ScriptsSeeAndReplaceTheCachedLanguageFunction) {
  Start();
  // The rows run in order and share one state. The property asks the cached function, while the
  // field holds the last stored answer: after the error the property gives false and the field
  // stays true. A language of 5 gives false too. Setting the cache to nil makes the next question
  // find GetLan again, with lan still "en".
  const std::pair<const char*, const char*> cases[] = {
      {"MultilanguageBase.IsNeedTranslate", "true"},
      {"MultilanguageBase.isNeedTranslate", "true"},
      {"MultilanguageBase.funcGetLan == GetLan", "true"},
      {"(function() MultilanguageBase.funcGetLan = function() return 'Zh_cn' end "
       "return MultilanguageBase.IsNeedTranslate end)()", "false"},
      {"MultilanguageBase.isNeedTranslate", "false"},
      {"(function() MultilanguageBase.funcGetLan = function() error('x') end "
       "MultilanguageBase.isNeedTranslate = true return MultilanguageBase.IsNeedTranslate end)()", "false"},
      {"MultilanguageBase.isNeedTranslate", "true"},
      {"(function() MultilanguageBase.funcGetLan = function() return 5 end "
       "return MultilanguageBase.IsNeedTranslate end)()", "false"},
      {"(function() MultilanguageBase.funcGetLan = nil return MultilanguageBase.IsNeedTranslate end)()", "true"},
      {"pcall(function() MultilanguageBase.IsNeedTranslate = true end)", "false"},  // read-only
  };
  for (const auto& [expr, expected] : cases) {
    Lua(std::string("__v = tostring(") + expr + ")");
    EXPECT_EQ(LuaManager::mLua()->GetGlobal("__v").Get<std::string>(), expected) << expr;
  }
}

TEST_F(Localisation, CachedFunctionsFollowARestartOfTheMainState) {
  Start();
  EXPECT_TRUE(MultilanguageBase::IsNeedTranslate());
  engine::Object::DestroyImmediate(manager->gameObject());
  // Nobody clears the cache here: the function itself has to report that its state is gone, and
  // the question after it must answer false rather than call into it.
  EXPECT_FALSE(MultilanguageBase::funcGetLan.IsAlive());
  EXPECT_FALSE(MultilanguageBase::IsNeedTranslate());
  Start();
  Lua("lan = 'Zh_cn'");
  EXPECT_FALSE(MultilanguageBase::IsNeedTranslate());
  // One entry only: the first question went to the list of the old state, and this one proves that
  // GetLan was fetched from the new state.
  EXPECT_EQ(Calls(), "getlan");
}

TEST_F(Localisation, TextScriptHandsItsTextToAppearEventWhateverTheLanguage) {
  Start();
  Lua("lan = 'Zh_cn'");
  auto go = engine::GameObject::CreateUI("Title");
  // The script acts as soon as the object becomes active, without waiting for a frame, so its text
  // field has to be set while the object is inactive.
  go->SetActive(false);
  auto script = go->AddComponent<MultilanguageTextScript>();
  script->text = go->AddComponent<engine::Text>();
  go->SetActive(true);
  // No getlan appears: this script does not ask for the language, even when it is the content's
  // own.
  EXPECT_EQ(Calls(), "appear:nil:Title (Text)");

  // An error in AppearEvent reaches the log, while those of the image and text hooks are dropped.
  Lua("failAppear = true");
  auto failing = engine::GameObject::CreateUI("Broken");
  failing->SetActive(false);
  failing->AddComponent<MultilanguageTextScript>();
  failing->SetActive(true);
  EXPECT_THAT(log, ::testing::Contains(::testing::HasSubstr("bad text")));  // a failure of the creation
}

}  // namespace
}  // namespace kvl::test
