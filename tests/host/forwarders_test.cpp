/*
 * Drives the native forwarder components and checks what they pass to the Lua function
 * AppearEvent. The fixture builds a small scene, Start() brings up a main state whose scripts turn
 * a call into a line such as "Ship (GameObject)|11", and Take() hands those lines back for
 * comparison. Triggers are injected input, player frames, or direct calls on the component. The
 * parameterised suite covers one forwarder per row, while the single tests cover target choice,
 * errors, start and shutdown order, and dragging. Events are reported only once Start() has
 * installed the scripts and run a frame, so most tests begin with it.
 */
#include <gmock/gmock.h>

#include <functional>

#include "platform/lua_engine/Bind.h"
#include "support/CaseName.h"
#include "HostFixture.h"
#include "host/CustomEventScript.h"
#include "host/DragScript.h"
#include "host/Forwarders.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/Input.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Renderer.h"

namespace kvl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace e = engine;

// AppearEvent notes every call but the host's per-frame tick as "arg|arg|...".
const char* kStart = R"lua(
function dumpstack(e) return "handled: " .. tostring(e) end
function AppearEvent(obj, code, ...)
  if obj == nil and code == 6 then return end
  if code == 666 then error("appear failed") end
  local parts = { tostring(obj), tostring(code) }
  for i = 1, select("#", ...) do parts[#parts + 1] = tostring((select(i, ...))) end
  Report(table.concat(parts, "|"))
end
function ErrorLog(text, extra) Report("errorlog:" .. text) end
)lua";

// What Lua's tostring gives for a game object named "Ship", so objects whose lines are compared
// with it must carry that name.
constexpr const char* kShip = "Ship (GameObject)";

// A started main state, a main camera at z = -10 looking at the origin, a "Canvas" with a
// raycaster and an event system.
class ForwarderTest : public HostTest {
 public:
  // Public, like Click, because the trigger functions of the case table call it from outside the
  // class.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) player_->RunFrame();
  }
  // Press and release get a frame each, since input is injected as a state and both changes within
  // one frame would leave nothing to notice. The position goes in first so that the press already
  // lands at (x, y).
  void Click(float x, float y) {
    e::Input::InjectMousePosition({x, y, 0});
    e::Input::InjectMouseButton(0, true);
    Frames(1);
    e::Input::InjectMouseButton(0, false);
    Frames(1);
  }

 protected:
  void SetUp() override {
    HostTest::SetUp();
    // The mute flag is static and would outlast this fixture, so TearDown switches it back off.
    e::Debug::set_muted(true);
    auto cam = e::GameObject::Create("Main Camera");
    cam->set_tag("MainCamera");
    cam->transform().set_position({0, 0, -10});
    // Tagged as the main camera and placed on the z axis, it puts a new scene object, which stands
    // at the origin, under the screen centre. The mouse cases click there.
    cam->AddComponent<e::Camera>();
    canvas = e::GameObject::Create("Canvas");
    canvas->AddComponent<e::Canvas>();
    canvas->AddComponent<e::GraphicRaycaster>();
    e::GameObject::Create("EventSystem")->AddComponent<e::EventSystem>();
  }
  void TearDown() override {
    e::Debug::set_muted(false);
    HostTest::TearDown();
  }

  // Brings up the host and returns its manager, which the caller keeps for the length of the test.
  // The scripts are installed before the manager is made. Report and the GameObject class are
  // added before the first frame, because that frame starts the host and may already call into the
  // scripts.
  std::shared_ptr<LuaManager> Start() {
    InstallScripts(kStart);
    auto m = MakeLuaManager();
    lua_State* L = m->luaState()->L();
    // Lua keeps only the raw address of the fixture's vector and owns nothing, so the vector must
    // stay in place for as long as this state can call Report.
    lua_pushlightuserdata(L, &events);
    lua_pushcclosure(L, [](lua_State* l) -> int {
      // push_back copies the text, so the entry does not depend on Lua's string staying alive. The
      // scripts call Report with strings only, which matters because lua_tostring gives null for a
      // table or nil.
      static_cast<std::vector<std::string>*>(lua_touserdata(l, lua_upvalueindex(1)))->push_back(lua_tostring(l, 1));
      return 0;
    }, 1);
    lua_setglobal(L, "Report");
    RegisterGameObject(*m->luaState());
    player_->RunFrame();
    EXPECT_TRUE(LuaManager::IsInit);
    return m;
  }
  // Targets reach scripts as script objects: their class needs a table.
  static void RegisterGameObject(lua::LuaState& state) {
    lua::Registrar r(state);
    r.BeginModule("");
    r.BeginClass<e::GameObject>("GameObject");
    r.RegFunction("__eq", lua::EngineObjectEquals);
    // This makes tostring(obj) in AppearEvent give "Ship (GameObject)", the form the expected
    // lines use.
    r.RegFunction("__tostring", lua::ObjectToString);
    r.EndClass();
    r.EndModule();
  }
  // Returns what was reported since the last call and leaves the list empty. The swap exchanges
  // contents only, so the address held by the Report closure stays valid.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(events);
    return out;
  }
  // An interface element at (x, y)-(x + w, y + h) on the canvas.
  std::shared_ptr<e::GameObject> Element(const std::string& name, float x, float y, float w, float h) {
    auto go = e::GameObject::CreateUI(name);
    go->transform().SetParent(canvas->transform_ptr(), false);
    // The cast is unchecked and relies on CreateUI giving the object a RectTransform; an object
    // from Create would not do here.
    auto& rt = static_cast<e::RectTransform&>(go->transform());
    // With the pivot in the lower left corner, the position set below is that corner and not the
    // middle of the element.
    rt.set_pivot({0, 0});
    rt.set_sizeDelta({w, h});
    rt.set_anchoredPosition({x, y});
    // The raycaster hits graphics, so without an image the pointer would pass through the element.
    go->AddComponent<e::Image>();
    return go;
  }

  std::shared_ptr<e::GameObject> canvas;
  std::vector<std::string> events;
};

struct ForwarderCase {
  const char* name;
  bool element;  // an interface element at (0,0)-(100,100), else a scene object at the origin
  std::function<void(e::GameObject&)> add;
  // Runs after add and makes the event happen; it may run frames or clicks through the fixture.
  std::function<void(ForwarderTest&, e::GameObject&)> trigger;
  // Compared in full and in order, so a surplus or missing event fails the case.
  std::vector<std::string> expected;  // "@" stands for the object's text
};

class ForwarderShapes : public ForwarderTest, public ::testing::WithParamInterface<ForwarderCase> {
 public:
  // Only places the pointer; the event system notices the move in the next frame.
  static void Move(float x, float y) { e::Input::InjectMousePosition({x, y, 0}); }
};

// Adds T to an object that is already active, so its Awake and OnEnable run inside AddComponent.
// The awake case therefore needs no trigger, and the enable case sees one event before its trigger
// starts.
template <class T>
std::function<void(e::GameObject&)> Add() {
  return [](e::GameObject& go) { go.AddComponent<T>(); };
}

// Adds T to an inactive object, sets its text, then activates it, as a scene load does.
template <class T>
std::function<void(e::GameObject&)> AddWithText() {
  return [](e::GameObject& go) {
    // While the object is inactive, AddComponent does not wake the component, so the text is in
    // place when SetActive(true) runs Awake. On an active object Awake would run before the
    // assignment.
    go.SetActive(false);
    go.AddComponent<T>()->ab = "pool:7";
    go.SetActive(true);
  };
}

// For cases whose event has already been sent while the component was added.
void Nothing(ForwarderTest&, e::GameObject&) {}

TEST_P(ForwarderShapes, SendsItsCodeWithItsArguments) {
  const ForwarderCase& c = GetParam();
  auto m = Start();
  std::shared_ptr<e::GameObject> go;
  if (c.element) {
    go = Element("Ship", 0, 0, 100, 100);
  } else {
    go = e::GameObject::Create("Ship");
  }
  c.add(*go);
  c.trigger(*this, *go);
  std::vector<std::string> expected;
  // Taken by value because the marker is replaced in the copy: "@|7" becomes "Ship
  // (GameObject)|7". Only the first "@" is replaced.
  for (std::string s : c.expected) {
    if (auto at = s.find('@'); at != std::string::npos) s.replace(at, 1, kShip);
    expected.push_back(s);
  }
  EXPECT_EQ(Take(), expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Host, ForwarderShapes, ::testing::Values(
    ForwarderCase{"awake", false, Add<AwakeScript>(), Nothing, {"@|7"}},
    ForwarderCase{"enable", false, Add<EnableScript>(),
                  [](auto&, e::GameObject& go) {
                    // The first of the two expected events came from adding the component;
                    // switching it off and on again gives the second.
                    go.GetComponent<EnableScript>()->set_enabled(false);
                    go.GetComponent<EnableScript>()->set_enabled(true);
                  },
                  {"@|16", "@|16"}},
    ForwarderCase{"disable", false, Add<DisableScript>(), [](auto&, e::GameObject& go) { go.SetActive(false); },
                  {"@|17"}},
    ForwarderCase{"destroy", false, Add<DestroyScript>(),
                  [](auto&, e::GameObject& go) { e::Object::Destroy(go.shared_from_this()); }, {"@|18"}},
    ForwarderCase{"update", false, Add<UpdateScript>(), [](ForwarderTest& test, auto&) { test.Frames(2); },
                  {"@|6", "@|6"}},
    // With the host's first frame, four frames of 1/60 s hold three steps of 0.02 s.
    ForwarderCase{"fixed update", false, Add<FixedUpdateScript>(), [](ForwarderTest& test, auto&) { test.Frames(3); },
                  {"@|9", "@|9", "@|9"}},
    ForwarderCase{"reset", false, Add<ResetScript>(),
                  [](auto&, e::GameObject& go) { go.GetComponent<ResetScript>()->Rest(); }, {"@|11"}},
    ForwarderCase{"became visible", false,
                  [](e::GameObject& go) {
                    // Visibility is reported for a renderer. Two frames give one event, as only
                    // the change counts and not each visible frame.
                    go.AddComponent<e::Renderer>();
                    go.AddComponent<OnBecameVisibleScript>();
                  },
                  [](ForwarderTest& test, auto&) { test.Frames(2); }, {"@|14"}},
    ForwarderCase{"became invisible", false,
                  [](e::GameObject& go) {
                    go.AddComponent<e::Renderer>();
                    go.AddComponent<BecameInvisibleScript>();
                  },
                  [](ForwarderTest& test, e::GameObject& go) {
                    // The object must be seen once before it can drop out of view. At z = -50 it
                    // then lies behind the camera, which stands at z = -10 and looks towards the
                    // origin.
                    test.Frames(1);
                    go.transform().set_position({0, 0, -50});
                    test.Frames(2);
                  },
                  {"@|15"}},
    ForwarderCase{"mouse down", false,
                  [](e::GameObject& go) {
                    go.AddComponent<e::BoxCollider>();
                    go.AddComponent<MouseDownScript>();
                  },
                  [](ForwarderTest& test, auto&) { test.Click(568, 320); }, {"@|12"}},
    ForwarderCase{"mouse up", false,
                  [](e::GameObject& go) {
                    go.AddComponent<e::BoxCollider>();
                    go.AddComponent<MouseUpScript>();
                  },
                  [](ForwarderTest& test, auto&) { test.Click(568, 320); }, {"@|13"}},
    ForwarderCase{"pointer down", true, Add<OnPointerDownScript>(), [](ForwarderTest& test, auto&) { test.Click(50, 50); },
                  {"@|400"}},
    ForwarderCase{"pointer up", true, Add<OnPointerUpScript>(), [](ForwarderTest& test, auto&) { test.Click(50, 50); },
                  {"@|401"}},
    ForwarderCase{"pointer enter", true, Add<OnPointerEnterScript>(),
                  [](ForwarderTest& test, auto&) {
                    // A frame with the pointer outside the 100 by 100 element makes the next move
                    // a clear entry.
                    ForwarderShapes::Move(500, 500);
                    test.Frames(1);
                    ForwarderShapes::Move(50, 50);
                    test.Frames(1);
                  },
                  {"@|406"}},
    ForwarderCase{"pointer exit", true, Add<OnPointerExitScript>(),
                  [](ForwarderTest& test, auto&) {
                    // The pointer must first be inside for a frame, or there would be nothing to
                    // leave.
                    ForwarderShapes::Move(50, 50);
                    test.Frames(1);
                    ForwarderShapes::Move(500, 500);
                    test.Frames(1);
                  },
                  {"@|402"}},
    ForwarderCase{"gc awake", false, AddWithText<GCAwakeScript>(), Nothing, {"nil|408|pool:7"}},
    ForwarderCase{"gc destroy", false, AddWithText<GCDestroyScript>(),
                  [](auto&, e::GameObject& go) { e::Object::Destroy(go.shared_from_this()); }, {"nil|409|pool:7"}},
    ForwarderCase{"animation event", false,
                  [](e::GameObject& go) {
                    // Receives the events: the animation finds the method on the object's
                    // components by its name.
                    go.AddComponent<ResetScript>();
                    go.AddComponent<e::Animation>();
                  },
                  [](auto&, e::GameObject& go) {
                    e::AnimationEvent ev;
                    ev.functionName = "AnimationEvent";
                    // The integer travels on as the event code, giving "@|77". The second event
                    // still carries 77, but Rest ignores it and sends its own 11.
                    ev.intParameter = 77;
                    go.GetComponent<e::Animation>()->FireEvent(ev);
                    ev.functionName = "Rest";
                    go.GetComponent<e::Animation>()->FireEvent(ev);
                  },
                  {"@|77", "@|11"}}),
    kvl::test::NameOfCase());

TEST_F(ForwarderTest, TargetIsSelfUnlessUnsetOrDestroyed) {
  auto m = Start();
  auto go = e::GameObject::Create("Ship");
  auto other = e::GameObject::Create("Flag");
  auto reset = go->AddComponent<ResetScript>();
  reset->set_self(other);
  EXPECT_EQ(reset->self(), other);
  reset->Rest();
  // No frame runs before the checks below, so a destroyed target must count as gone at once. Rest
  // then falls back to the component's own object.
  e::Object::Destroy(other);
  EXPECT_EQ(reset->self(), nullptr);
  EXPECT_NE(reset->_self, nullptr);  // the raw field keeps it
  reset->Rest();
  EXPECT_THAT(Take(), ElementsAre("Flag (GameObject)|11", std::string(kShip) + "|11"));
}

TEST_F(ForwarderTest, UpdateKeepsItsFirstTarget) {
  auto m = Start();
  auto go = e::GameObject::Create("Ship");
  auto flag = e::GameObject::Create("Flag");
  auto update = go->AddComponent<UpdateScript>();
  update->set_self(flag);
  Frames(1);
  // Clearing the target comes too late: the first Update has fixed the arguments, so the second
  // frame still names the flag.
  update->set_self(nullptr);
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("Flag (GameObject)|6", "Flag (GameObject)|6"));
  ASSERT_TRUE(update->args);
  EXPECT_EQ(update->args->size(), 2u);
}

TEST_F(ForwarderTest, MouseForwardersAreSilentOverTheInterface) {
  auto m = Start();
  auto go = e::GameObject::Create("Ship");
  go->AddComponent<e::BoxCollider>();
  go->AddComponent<MouseDownScript>();
  go->AddComponent<MouseUpScript>();
  // Spans (500, 300) to (600, 400) and so contains the click at (568, 320).
  auto cover = Element("Cover", 500, 300, 100, 100);  // over the screen centre
  Click(568, 320);
  EXPECT_THAT(Take(), IsEmpty());
  cover->SetActive(false);
  Click(568, 320);
  EXPECT_THAT(Take(), ElementsAre(std::string(kShip) + "|12", std::string(kShip) + "|13"));
}

TEST_F(ForwarderTest, CustomEventsSendTheirEditorCodesWithTheirOwnObject) {
  auto m = Start();
  struct Codes {
    // A code of 0 means that the event is not sent, so the first row reports its start code alone.
    int awake, start, enable, disable, destroy;
    std::vector<std::string> expected;
  };
  const Codes cases[] = {
      {0, 5, 0, 0, 0, {"nil|5|Ship (GameObject)"}},
      {101, 102, 103, 104, 105,
       {"nil|101|Ship (GameObject)", "nil|103|Ship (GameObject)", "nil|102|Ship (GameObject)",
        "nil|104|Ship (GameObject)", "nil|105|Ship (GameObject)"}},
  };
  for (const Codes& c : cases) {
    auto go = e::GameObject::Create("Ship");
    go->SetActive(false);
    auto custom = go->AddComponent<CustomEventScript>();
    custom->onAwake = c.awake;
    custom->onStart = c.start;
    custom->onEnable = c.enable;
    custom->onDisable = c.disable;
    custom->onDestroy = c.destroy;
    // This name appears in no expected line: custom events pass nil as the target and their own
    // object as the extra argument.
    custom->set_self(e::GameObject::Create("Ignored"));
    go->SetActive(true);  // Awake, OnEnable
    Frames(2);            // Start once
    e::Object::Destroy(go);  // OnDisable, OnDestroy
    EXPECT_EQ(Take(), c.expected) << "onStart " << c.start;
  }
}

TEST_F(ForwarderTest, NothingIsSentOrQueuedBeforeTheHostStarts) {
  auto go = e::GameObject::Create("Ship");
  go->AddComponent<AwakeScript>();
  go->AddComponent<EnableScript>();
  auto update = go->AddComponent<UpdateScript>();
  // Without a running host there is no function to call, and the early events must not wait in the
  // queue either.
  EXPECT_FALSE(BehaviourScript::mLuaFunc().IsAlive());
  EXPECT_EQ(LuaManager::QueueLength(), 0u);
  auto m = Start();  // the host starts in the Start step, before the first Update
  Frames(1);
  auto seen = Take();
  EXPECT_THAT(seen, ::testing::Each(std::string(kShip) + "|6"));  // the early Awake and OnEnable are lost
  // Each also holds for an empty list, so this line proves that updates did arrive.
  EXPECT_FALSE(seen.empty());
}

TEST_F(ForwarderTest, AScriptErrorBecomesAnExceptionLineInErrorLog) {
  auto m = Start();
  auto go = e::GameObject::Create("Ship");
  auto reset = go->AddComponent<ResetScript>();
  EXPECT_THROW(reset->AnimationEvent(666), std::exception);  // raised to the native caller
  // Drops whatever the direct call reported, so the count below concerns the engine callback
  // alone.
  Take();
  e::AnimationEvent ev;
  ev.functionName = "AnimationEvent";
  ev.intParameter = 666;
  go->AddComponent<e::Animation>()->FireEvent(ev);  // an engine callback logs it
  auto seen = Take();
  ASSERT_EQ(seen.size(), 1u);
  // rfind from position 0 is a prefix test. In the expected text "errorlog:" comes from the
  // script's ErrorLog and "handled: " from its dumpstack; the word between them is added on the
  // native side.
  EXPECT_EQ(seen[0].rfind("errorlog:Exception handled: ", 0), 0u) << seen[0];
  EXPECT_NE(seen[0].find("appear failed"), std::string::npos) << seen[0];
  EXPECT_NE(seen[0].find("\nat ResetScript.AnimationEvent"), std::string::npos) << seen[0];
}

TEST_F(ForwarderTest, ANewMainStateIsFetchedAfterShutDown) {
  auto first = Start();
  auto go = e::GameObject::Create("Ship");
  auto reset = go->AddComponent<ResetScript>();
  reset->Rest();
  // A copy of the handle taken while the state lives. It must report itself dead after shutdown,
  // even though the test still holds the manager.
  lua::LuaFunction before = BehaviourScript::mLuaFunc();
  e::Object::DestroyImmediate(first->gameObject());
  EXPECT_FALSE(before.IsAlive());
  reset->Rest();  // no state: nothing
  auto second = Start();
  reset->Rest();
  // The Rest call made without a state leaves no line. The entry with a nil object and code 18 is
  // not from the ship's component, which sends 11.
  EXPECT_THAT(Take(), ElementsAre(std::string(kShip) + "|11", "nil|18", std::string(kShip) + "|11"));
  EXPECT_TRUE(BehaviourScript::mLuaFunc().IsAlive());
}

// Width, start position and drag delta, then the position expected afterwards. The height is 100
// in all rows.
struct DragCase {
  float width, x, y, dx, dy;
  float expectedX, expectedY;
};

TEST_F(ForwarderTest, DragKeepsTheElementInsideTheReferenceCanvas) {
  // The limits follow from a canvas of 1136 by 640. In the second row 1030 + 20 = 1050 would put
  // the right edge at 1150, so x becomes 1136 - 100 = 1036. In the last row 500 + 100 = 600
  // exceeds 640 - 100, so y becomes 540.
  const DragCase cases[] = {
      {1200, 300, 0, 10, 0, 0, 0},       // wider than the canvas: the left edge wins
      {100, 1030, 0, 20, 0, 1036, 0},    // stops at the right edge
      {100, 10, 10, -30, -30, 0, 0},     // stops at the left and bottom edges
      {100, 200, 500, 5, 100, 205, 540},  // stops at the top edge
  };
  for (const DragCase& c : cases) {
    auto go = Element("Ship", c.x, c.y, c.width, 100);
    auto drag = go->AddComponent<DragScript>();
    e::PointerEventData data;
    data.delta = {c.dx, c.dy};
    drag->OnDrag(data);
    EXPECT_EQ(go->transform().localPosition(), (e::Vector3{c.expectedX, c.expectedY, 0})) << c.width << " at " << c.x;
  }
}

TEST_F(ForwarderTest, DragMovesSelfAndRefusesPlainTransforms) {
  auto m = Start();
  auto handle = Element("Handle", 0, 0, 50, 50);
  auto window = Element("Window", 300, 300, 200, 100);
  handle->AddComponent<DragScript>()->set_self(window);
  // The press needs its own frame on the handle before the move can count as a drag. The pointer
  // then travels (20, 30), which takes the window from (300, 300) to (320, 330) while the handle
  // stays put.
  e::Input::InjectMousePosition({25, 25, 0});
  e::Input::InjectMouseButton(0, true);
  Frames(1);
  e::Input::InjectMousePosition({45, 55, 0});  // a real drag through the event system
  Frames(1);
  EXPECT_EQ(window->transform().localPosition(), (e::Vector3{320, 330, 0}));
  EXPECT_EQ(handle->transform().localPosition(), (e::Vector3{0, 0, 0}));
  EXPECT_THAT(Take(), IsEmpty());  // nothing goes to scripts

  auto plain = e::GameObject::Create("Plain");
  plain->transform().set_localPosition({5, 5, 0});
  auto drag = plain->AddComponent<DragScript>();
  e::PointerEventData data;
  data.delta = {10, 10};
  // An object from Create has a plain transform, so the cast to a RectTransform throws before any
  // position is written.
  EXPECT_THROW(drag->OnDrag(data), std::bad_cast);
  EXPECT_EQ(plain->transform().localPosition(), (e::Vector3{5, 5, 0}));
}

}  // namespace
}  // namespace kvl::test
