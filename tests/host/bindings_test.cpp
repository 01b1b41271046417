// The script bindings of the forwarder base, the mouse and drag scripts and
// AudioManager, driven from Lua in the game scene's main state.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "HostFixture.h"
#include "host/AudioManager.h"
#include "host/AudioManagerWrap.h"
#include "host/DragScript.h"
#include "host/DragScriptWrap.h"
#include "host/Forwarders.h"
#include "host/MouseDownScriptWrap.h"
#include "host/MouseUpScriptWrap.h"
#include "platform/engine/RectTransform.h"
#include "platform/lua_engine/Bind.h"
#include "script/core/BehaviourScriptWrap.h"
#include "support/ScriptCases.h"

namespace kvl::test {
namespace {

using ::testing::ElementsAre;
namespace e = engine;

// AppearEvent must exist as a global: the forwarders' mLuaFunc is compared with it below.
const char* kStart = R"lua(
function dumpstack(e) return tostring(e) end
function AppearEvent(obj, code) end
)lua";

// A sound source and clip standing in for the engine's, recording what reaches them.
struct Clip {
  std::string name;
};
// The sound functions are templates over the source and clip types, so this type has to offer the
// members they call, under these names.
struct Source {
  std::vector<std::string> calls;
  std::shared_ptr<Clip> clip;
  float volume = 1;
  void Stop() { calls.push_back("stop"); }
  // A source without a clip records "play nil" instead of dereferencing an empty pointer.
  void Play() { calls.push_back(std::string("play ").append(clip ? clip->name : "nil")); }
  void PlayOneShot(const std::shared_ptr<Clip>& c, float v) {
    // The volume is noted in tenths, cut to a whole number: 0.5 becomes "5".
    calls.push_back(std::string("once ").append(c ? c->name : "nil").append(" ").append(std::to_string(static_cast<int>(v * 10))));
  }
  void set_clip(std::shared_ptr<Clip> c) { clip = std::move(c); }
  void set_volume(float v) { volume = v; }
};

class HostBindingTest : public ScriptCases<HostTest> {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    e::Debug::set_muted(true);
    InstallScripts(kStart);
    manager_ = MakeLuaManager();
    // A borrowed pointer: the state belongs to the manager, so state_ may be used only while
    // manager_ holds it.
    state_ = manager_->luaState();
    lua::Registrar r(*state_);
    r.BeginModule("");
    // BehaviourScript is registered ahead of the mouse and drag classes, which take self, _self
    // and mLuaFunc from it.
    for (auto* wrap : {&BehaviourScriptWrap::Register, &MouseDownScriptWrap::Register, &MouseUpScriptWrap::Register,
                       &DragScriptWrap::Register, &AudioManagerWrap::Register})
      wrap(*state_);
    // The engine classes the members take and give.
    EngineClass<e::GameObject>(r, "GameObject");
    EngineClass<e::PointerEventData>(r, "PointerEventData");
    r.EndModule();
    // The first frame comes after the registration, so the bound classes are already there when
    // the scripts start.
    player_->RunFrame();
  }
  void TearDown() override {
    // The manager is let go while the base fixture is still set up; the base is torn down last, in
    // the reverse order of SetUp.
    manager_.reset();
    e::Debug::set_muted(false);
    HostTest::TearDown();
  }

  // Gives the shared script-case helpers the manager's main state to run in.
  lua::LuaState& ScriptState() override { return *state_; }

  std::shared_ptr<LuaManager> manager_;
  lua::LuaState* state_ = nullptr;
};

TEST_F(HostBindingTest, ForwardersShareTheBaseMembers) {
  auto ship = e::GameObject::Create("Ship");
  auto flag = e::GameObject::Create("Flag");
  auto down = ship->AddComponent<MouseDownScript>();
  auto up = ship->AddComponent<MouseUpScript>();
  // No table of its own: handed over as its base, it is seen as a BehaviourScript.
  std::shared_ptr<BehaviourScript> awake = ship->AddComponent<AwakeScript>();
  SetGlobal("ship", ship);
  SetGlobal("flag", flag);
  SetGlobal("down", down);
  SetGlobal("up", up);
  SetGlobal("awake", awake);
  // The rows run in order on the same objects and build on each other: self has to be read as nil
  // before a later row assigns flag. self and _self are two names for one variable, so a write
  // through either shows in the other. Access through a class table has no object behind it and
  // fails with the nil message.
  const Case cases[] = {
      {"return tostring(down) .. '|' .. tostring(up)", down->ToString() + "|" + up->ToString()},
      {"return tostring(getmetatable(awake) == BehaviourScript) .. tostring(getmetatable(down) == MouseDownScript)",
       "truetrue"},
      {"return tostring(MouseDownScript.__eq(down, down)) .. tostring(MouseDownScript.__eq(down, up))", "truefalse"},
      {"return MouseDownScript.__eq(down)", "error: no overload for method takes '1' arguments"},
      {"return tostring(down._self) .. tostring(down.self)", "nilnil"},
      {"down.self = flag return tostring(rawequal(down.self, flag)) .. tostring(rawequal(down._self, flag))",
       "truetrue"},
      {"up._self = flag return tostring(rawequal(up.self, flag))", "true"},
      {"awake.self = ship return tostring(rawequal(awake.self, ship))", "true"},
      {"return tostring(rawequal(down.mLuaFunc, AppearEvent))", "true"},
      {"down.mLuaFunc = nil", "~field or property mLuaFunc of class BehaviourScript is read-only"},
      {"return BehaviourScript.mLuaFunc", "~attempt to index mLuaFunc on a nil value"},
      {"return MouseUpScript.self", "~attempt to index self on a nil value"},
      {"down.self = 5", "~GameObject expected, got number"},
      {"return down.OnDrag", "~field or method OnDrag does not exist in class MouseDownScript"},
      {"return MouseDownScript.New", "~New"},
      {"return BehaviourScript.__tostring(5)", "null!!"},
  };
  for (const auto& c : cases) Check(c);
  // Seen from C++, the refused `down.self = 5` left the earlier flag in place.
  EXPECT_EQ(down->_self, flag);

  // A destroyed target reads nil; a destroyed component refuses its variables.
  e::Object::DestroyImmediate(flag);
  // The component still holds its pointer to flag, but scripts must see a destroyed object as nil.
  Check({"return tostring(down.self)", "nil"});
  e::Object::DestroyImmediate(down);
  Check({"return down.self", "~attempt to index self on a nil value"});
  // The comparison follows the same rule, so a destroyed component equals nil although the Lua
  // value itself still exists.
  Check({"return tostring(MouseDownScript.__eq(down, nil))", "true"});
}

TEST_F(HostBindingTest, ScriptsDragAnElement) {
  auto panel = e::GameObject::CreateUI("Panel");
  // The cast relies on CreateUI giving the object a RectTransform. An object from plain Create has
  // none, which is why the same drag fails on "Plain" further down.
  auto& rt = static_cast<e::RectTransform&>(panel->transform());
  rt.set_sizeDelta({100, 100});
  auto drag = panel->AddComponent<DragScript>();
  auto event = std::make_shared<e::PointerEventData>();
  event->delta = {10, 5};
  SetGlobal("drag", drag);
  SetGlobal("ev", event);
  // Each event moves the element by its delta, so two events of (10, 5) end at (20, 10). _self was
  // not set, and dragging works without it.
  Check({"drag:OnDrag(ev) drag:OnDrag(ev) return tostring(drag._self)", "nil"});
  EXPECT_FLOAT_EQ(rt.localPosition().x, 20);
  EXPECT_FLOAT_EQ(rt.localPosition().y, 10);

  auto plain = e::GameObject::Create("Plain")->AddComponent<DragScript>();
  SetGlobal("plain", plain);
  // The object counts as an argument: `drag:OnDrag()` passes just the object and `drag.OnDrag(ev)`
  // just the event, so both report '1'.
  const Case cases[] = {
      {"return plain:OnDrag(ev)", "~Specified cast is not valid"},
      {"return drag:OnDrag(nil)", "~PointerEventData expected, got nil"},
      {"return drag:OnDrag()", "error: no overload for method takes '1' arguments"},
      {"return drag.OnDrag(ev)", "error: no overload for method takes '1' arguments"},
      {"return tostring(rawequal(drag, plain)) .. tostring(DragScript.__eq(drag, drag))", "falsetrue"},
  };
  for (const auto& c : cases) Check(c);
}

// The sound functions are not members of the bound class, so looking one up by name fails. They
// are tested on their own below.
TEST_F(HostBindingTest, AudioManagerOffersOnlyItsConstructor) {
  const Case cases[] = {
      {"return tostring(AudioManager.New())", "AudioManager"},
      {"return AudioManager.New(1)", "error: invalid arguments to ctor method: AudioManager.New"},
      {"local a = AudioManager.New() return tostring(rawequal(a, a))", "true"},
      {"return AudioManager.LuaAudioStop", "~LuaAudioStop"},
  };
  for (const auto& c : cases) Check(c);
}

TEST_F(HostBindingTest, RawSoundFunctionsDriveTheirSource) {
  lua_State* L = state_->L();
  lua::Registrar r(*state_);
  r.BeginModule("");
  r.BeginClass<Source>("Source");
  r.EndClass();
  r.BeginClass<Clip>("Clip");
  r.EndClass();
  r.EndModule();
  const struct {
    const char* name;
    lua_CFunction fn;
  } raw[] = {
      {"Stop", AudioManager::LuaAudioStop<Source>},
      {"Once", AudioManager::LuaAudioPlayOneShot<Source, Clip>},
      {"Loop", AudioManager::LuaAudioPlayLoop<Source, Clip>},
      {"StopLoop", AudioManager::LuaAudioStopLoop<Source, Clip>},
      {"Listen", AudioManager::LuaSetAudioListenerEnabled<>},
  };
  // Each template instance is published as a bare global C function, with no class table around
  // it.
  for (const auto& f : raw) {
    lua_pushcfunction(L, f.fn);
    lua_setglobal(L, f.name);
  }
  auto source = std::make_shared<Source>();
  // DragScript serves here as some engine behaviour that can be switched off; nothing is dragged.
  auto listener = e::GameObject::Create("Ears")->AddComponent<DragScript>();
  SetGlobal("src", source);
  SetGlobal("boom", std::make_shared<Clip>(Clip{"boom"}));
  SetGlobal("ears", listener);

  // Loop sets the clip and the volume before it plays, taking the text '0.25' as a number. Stop
  // and StopLoop together record a single "stop", and afterwards the clip is gone.
  Check({"Once(src, boom, 0.5) Loop(src, boom, '0.25') Stop(src) StopLoop(src) Listen(ears, false) return 1", "1"});
  EXPECT_THAT(source->calls, ElementsAre("once boom 5", "play boom", "stop"));
  EXPECT_EQ(source->clip, nullptr);
  EXPECT_FLOAT_EQ(source->volume, 0.25f);
  EXPECT_FALSE(listener->enabled());
  // A nil source is refused by the function's own message, the other rows by the argument count
  // and type checks.
  const Case cases[] = {
      {"return Stop(nil)", "~LuaAudioStop: the sound source is nil"},
      {"return Stop()", "error: no overload for method takes '0' arguments"},
      {"return Once(src, boom)", "error: no overload for method takes '2' arguments"},
      {"return Loop(src, boom, 'loud')", "~number expected, got string"},
      {"return Once(boom, boom, 1)", "~Source expected, got Clip"},
      {"return Listen(ears, nil)", "~boolean expected, got nil"},
      {"return Listen(src, true)", "~Behaviour expected, got Source"},
  };
  for (const auto& c : cases) Check(c);
  EXPECT_EQ(source->calls.size(), 3u);  // the refused calls reached nothing
}

}  // namespace
}  // namespace kvl::test
