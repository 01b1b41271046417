// Callback parameters, variables and events across the module tree, from Lua in
// a state built as the player builds its states (the tree, then the bridge).
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/AsyncArgs.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Player.h"
#include "platform/engine/SpriteAtlas.h"
#include "platform/engine/standin/Interface.h"
#include "platform/lua/LuaTestSupport.h"
#include "platform/lua_engine/Bind.h"
#include "script/callbacks/DelegateFactory.h"
#include "script/callbacks/RowOps.h"
#include "script/callbacks/Rows.h"
#include "script/registry/LuaBinder.h"
#include "support/ScriptCases.h"
#include "support/TempDir.h"

namespace kvl::test {
namespace {

// Check and CheckAll run a Lua snippet in the state from ScriptState() and compare its result with
// the expected text. An expected text with a leading ~ gives part of an error message instead of a
// result.
class CallbackParams : public ScriptCases<> {
 protected:
  CallbackParams() : state_(lua::test::NewState()) {
    LuaBinder::Bind(*state_);
    DelegateFactory::Init(*state_);
  }
  lua::LuaState& ScriptState() override { return *state_; }

  // Declared before state_, so the player exists when the constructor binds the state and is
  // destroyed after the state has been closed.
  engine::Player player_{engine::PlayerOptions{.virtualClock = true}};
  std::unique_ptr<lua::LuaState> state_;
};

// Every event class takes a Lua function and an event-action callback object of
// its arguments, and hands both the invoked values; nil adds nothing.
TEST_F(CallbackParams, EveryEventClassTakesFunctionsAndEventActions) {
  // Event classes with the same arguments share one constructor: SliderEvent takes
  // EventAction_float just as Event_float does. The args text is pasted into Lua source, so it
  // must be a valid argument list, and the empty text stands for a call without arguments.
  struct Event {
    const char* cls;     // the event class
    const char* action;  // the event-action constructor of its arguments
    const char* args;    // what Invoke is given
  } events[] = {
      {"engine.Events.Event", "engine.Events.EventAction", ""},
      {"engine.Events.Event_string", "engine.Events.EventAction_string", "'text'"},
      {"engine.Events.Event_int", "engine.Events.EventAction_int", "7"},
      {"engine.Events.Event_float", "engine.Events.EventAction_float", "0.25"},
      {"engine.Events.Event_bool", "engine.Events.EventAction_bool", "true"},
      {"engine.Events.Event_Vector2", "engine.Events.EventAction_engine_Vector2", "engine.Vector2.New(1, 2)"},
      {"engine.UI.Button.ButtonClickedEvent", "engine.Events.EventAction", ""},
      {"engine.UI.Toggle.ToggleEvent", "engine.Events.EventAction_bool", "false"},
      {"engine.UI.Slider.SliderEvent", "engine.Events.EventAction_float", "0.5"},
      {"engine.UI.ScrollRect.ScrollRectEvent", "engine.Events.EventAction_engine_Vector2", "engine.Vector2.New(0, 1)"},
      {"engine.UI.Dropdown.DropdownEvent", "engine.Events.EventAction_int", "3"},
      {"SubmitEvent", "engine.Events.EventAction_string", "'done'"},
      {"engine.UI.InputField.OnChangeEvent", "engine.Events.EventAction_string", "'typed'"},
  };
  // Made a global on purpose, since the snippets below run separately and all call it. It prints
  // its arguments in brackets: show(1, 'x') gives '[1,x]' and show() gives '[]'.
  Run("function show(...) local t = {} for i = 1, select('#', ...) do t[i] = tostring(select(i, ...)) end "
      "return '[' .. table.concat(t, ',') .. ']' end");
  for (const Event& e : events) {
    const std::string cls = e.cls, action = e.action, args = e.args;
    // The expected text comes from the same argument expression, so the test needs no knowledge of
    // how a Vector2 or a float prints.
    const std::string shown = Run("return show(" + args + ")");
    // Three adds leave two listeners because nil is not counted, and they are called in the order
    // they were added. For Event_int the result is "2 f[7] o[7]", for a class without arguments "2
    // f[] o[]".
    Check({("local got = {} local e = " + cls + ".New() "
            "e:AddListener(function(...) got[#got + 1] = 'f' .. show(...) end) "
            "e:AddListener(" + action + "(function(...) got[#got + 1] = 'o' .. show(...) end)) "
            "e:AddListener(nil) e:Invoke(" + args + ") "
            "return e:GetListenerCount() .. ' ' .. table.concat(got, ' ')").c_str(),
           "2 f" + shown + " o" + shown});
    // Other values, and callback objects of another row, are refused.
    Check({(cls + ".New():AddListener(5)").c_str(), "~expected, got number"});
    // No event in the table takes two longs, so this one callback type is wrong for every row. The
    // message ends with the printable name of what was passed, not with "userdata".
    Check({(cls + ".New():AddListener(base.Action_long_long(function() end))").c_str(),
           "~ expected, got base.Action<long,long>"});
  }
}

TEST_F(CallbackParams, EventErrorsNameTheEventActionType) {
  // The message names the callback type that was wanted, not the event class: SliderEvent asks for
  // EventAction<float>. The last case shows that a matching argument list is not enough, as
  // base.Action is refused by the plain Event although neither takes arguments.
  CheckAll({
      {"engine.Events.Event_float.New():AddListener(5)", "~engine.Events.EventAction<float> expected, got number"},
      {"engine.UI.Slider.SliderEvent.New():AddListener(base.Action(function() end))",
       "~engine.Events.EventAction<float> expected, got base.Action"},
      {"engine.Events.Event_string.New():AddListener({})", "~engine.Events.EventAction<string> expected, got table"},
      {"engine.Events.Event.New():AddListener(base.Action(function() end))",
       "~engine.Events.EventAction expected, got base.Action"},
  });
}

// The widgets raise their events into script listeners.
TEST_F(CallbackParams, WidgetsReachScriptListeners) {
  // The widgets are made natively and handed over as globals, so the listeners below are reached
  // through the same components that C++ holds.
  SetGlobal("scroll", engine::GameObject::CreateUI("list")->AddComponent<engine::standin::ScrollRect>());
  SetGlobal("input", engine::GameObject::CreateUI("name")->AddComponent<engine::standin::InputField>());
  SetGlobal("toggle", engine::GameObject::CreateUI("sound")->AddComponent<engine::standin::Toggle>());
  // The toggle is set to false before its listener is added, so that setting it to true is a real
  // change and the only one reported. The other two widgets raise their event from the plain
  // assignment, and all entries are in seen by the time the snippet returns, so the listeners run
  // inside the assignments.
  Check({"local seen = {} "
         "scroll.onValueChanged:AddListener(function(v) seen[#seen + 1] = 'scroll ' .. v.x .. ',' .. v.y end) "
         "scroll.normalizedPosition = engine.Vector2.New(0.5, 1) "
         "input.onValueChanged:AddListener(engine.Events.EventAction_string(function(t) seen[#seen + 1] = 'input ' .. t end)) "
         "input.text = 'hi' "
         "toggle.isOn = false "
         "toggle.onValueChanged:AddListener(function(on) seen[#seen + 1] = 'toggle ' .. tostring(on) end) "
         "toggle.isOn = true "
         "return table.concat(seen, ', ')",
         "scroll 0.5,1, input hi, toggle true"});
}

// GameUtil, ZipUtil and AsyncArgs take nil, functions and callback objects; the
// progress of an archive operation arrives as 64-bit values.
TEST_F(CallbackParams, CoreCallbackParametersTakeCallbackObjects) {
  TempDir tmp{"kvl-callback-params"};
  const std::string dir = tmp.path();
  // The sizes matter below: "hello" is five bytes and gives the progress 5/5, "abc" is three and
  // gives 3/3. Each stream is a temporary that closes at the end of its statement, so the contents
  // are on disk before Lua packs them.
  std::ofstream(dir + "/f.txt", std::ios::binary) << "hello";
  // Must come before the next stream is opened, because an ofstream does not create missing
  // folders.
  std::filesystem::create_directories(dir + "/tree");
  std::ofstream(dir + "/tree/g.txt", std::ios::binary) << "abc";
  SetGlobal("A", std::make_shared<engine::SpriteAtlas>("icons"));
  // Kept as a global so that every snippet below can build its paths from D.
  Run("D = '" + dir + "'");
  // The cases depend on their order: f.zip, written by the third, is unpacked and listed by later
  // ones. The string callbacks are called on success too, with nil, so r starts as 'unset' in the
  // unpacking case to tell a call with nil from no call at all. Callbacks run before the archive
  // function returns, since the snippets read their results straight after it.
  CheckAll({
      {"local n = 0 GameUtil.Test(base.Action(function() n = n + 1 end)) GameUtil.Test(function() n = n + 10 end) "
       "return n",
       "11"},
      {"GameUtil.Test(base.Action_int(function() end))", "~base.Action expected, got base.Action<int>"},
      {"local seen = {} "
       "ZipUtil.PackFile(D .. '/f.txt', D .. '/f.zip', base.Action_long_long(function(d, t) "
       "  seen[#seen + 1] = tostring(getmetatable(d) == getmetatable(int64.new(0))) .. ' ' .. tostring(d) .. '/' .. "
       "  tostring(t) end), base.Action(function() seen[#seen + 1] = 'done' end)) "
       "return table.concat(seen, ', ')",
       "true 5/5, done"},
      {"local seen ZipUtil.PackFile(D .. '/f.txt', D .. '/g.zip', function(d) seen = type(d) end) return seen",
       "userdata"},
      {"local r = 'unset' ZipUtil.UnpackFile(D .. '/out', D .. '/f.zip', nil, "
       "base.Action_string(function(e) r = tostring(e) end)) return r",
       "nil"},
      {"local r local names = ZipUtil.GetFileList(D .. '/f.zip', base.Action_string(function(e) r = 'called ' .. "
       "tostring(e) end)) return names[1] .. ' ' .. r",
       "f.txt called nil"},
      {"local seen = {} "
       "ZipUtil.PackDirectory(D .. '/tree', D .. '/t.zip', base.Action_long_long(function(d, t) "
       "  seen[#seen + 1] = tostring(d) .. '/' .. tostring(t) end), base.Action(function() seen[#seen + 1] = 'done' end)) "
       "ZipUtil.UnpackFile(D .. '/back', D .. '/t.zip', base.Action_long_long(function(d, t) "
       "  seen[#seen + 1] = 'out ' .. tostring(d) .. '/' .. tostring(t) end)) "
       "return table.concat(seen, ', ')",
       "3/3, done, out 3/3"},
      {"local got GameUtil.SpriteAtlasBack(base.Action_engine_SpriteAtlas(function(a) got = a end), A) "
       "return rawequal(got, A)",
       "true"},
      {"GameUtil.CaptureScreen(base.Action(function() end))",
       "~base.Action<engine.Texture2D> expected, got base.Action"},
      {"ZipUtil.PackFile(D .. '/f.txt', D .. '/x.zip', base.Action(function() end))",
       "~base.Action<long,long> expected, got base.Action"},
      {"ZipUtil.GetFileList(D .. '/f.zip', base.Action(function() end))",
       "~base.Action<string> expected, got base.Action"},
  });

  // AsyncArgs keeps callback objects and reads them back as callback objects.
  CheckAll({
      {"a = AsyncArgs.New() got = {} "
       "c = base.Action_string(function(t) got[#got + 1] = t end) a.complete = c "
       "return tostring(a.complete) .. ' ' .. tostring(a.complete == c)",
       "base.Action<string> true"},
      {"a.loadAction = base.Action(function() got[#got + 1] = 'load' end) return tostring(a.loadAction)",
       "base.Action"},
      {"a.complete = function(t) got[#got + 1] = 'f ' .. t end return tostring(a.complete)", "base.Action<string>"},
      {"a.complete = base.Action(function() end)", "~base.Action<string> expected, got base.Action"},
  });
  // The snippets above left their AsyncArgs in the global a. Reading it back as a shared pointer
  // gives the native record itself, which stays alive after the stack slot is popped.
  lua_getglobal(state_->L(), "a");
  std::shared_ptr<AsyncArgs> rec = lua::ToSharedObject<AsyncArgs>(state_->L(), -1);
  lua_pop(state_->L(), 1);
  // An assert rather than an expect, because the next lines call through the pointer.
  ASSERT_NE(rec, nullptr);
  // The complete field was given a callback object, then a function, then a base.Action that was
  // refused. The 'f ' in the result shows that the function replaced the object and that the
  // refused assignment left it in place.
  rec->complete(std::string("native"));
  rec->loadAction();
  Check({"return table.concat(got, ', ')", "f native, load"});
}

// Argument errors print callback types by their script names, and the
// constructors over full names carry them.
TEST_F(CallbackParams, PrintableNamesAndConstructorNames) {
  // Adding 5 to a callback object is a short way to get its type name: the addition wants a second
  // callback of the same type and names that type when it refuses the number. The last two cases
  // show that constructors go by the full name, so Predicate_RaycastResult doesn't exist, and that
  // one made from nil still prints its type.
  CheckAll({
      {"QzSocket.SetTimeout(1, 5)", "~base.Action expected, got number"},
      {"return motion.tween.core.Getter_engine_RectOffset(function() end) + 5",
       "~motion.tween.core.Getter<engine.RectOffset> expected, got number"},
      {"return motion.tween.core.Setter_engine_RectOffset(function() end) + 5",
       "~motion.tween.core.Setter<engine.RectOffset> expected, got number"},
      {"return engine.Events.EventAction_engine_Scene_engine_LoadSceneMode(function() end) + 5",
       "~engine.Events.EventAction<engine.Scene,engine.LoadSceneMode> expected, got number"},
      {"return base.Action_engine_PhysicsScene_engine_NativeArray_engine_ModifiableContactPair(function() end) + 5",
       "~base.Action<engine.PhysicsScene,engine.NativeArray<engine.ModifiableContactPair>> expected, got number"},
      {"return type(base.Predicate_engine_EventSystems_RaycastResult) .. type(base.Action_engine_EventSystems_RaycastResult) "
       ".. type(base.Comparison_engine_EventSystems_RaycastResult) .. type(base.Predicate_RaycastResult)",
       "functionfunctionfunctionnil"},
      {"return tostring(base.Comparison_engine_EventSystems_RaycastResult(nil))",
       "base.Comparison<engine.EventSystems.RaycastResult>"},
  });
  // Run hands back the error text, so this checks that no C++ spelling such as std::function has
  // got into the message.
  EXPECT_THAT(Run("QzSocket.SetTimeout(1, 5)"), ::testing::Not(::testing::HasSubstr("std")));
}

// Every row's script name is its printable name flattened, as the constructors'
// naming rule gives; so no row prints a native spelling.
TEST_F(CallbackParams, EveryRowsScriptNameFollowsItsPrintableName) {
  for (int i = 0; i < delegates::kRowCount; ++i) {
    const delegates::RowOps& row = delegates::AllRowOps()[i];
    // For example, base.Action<long,long> becomes base_Action_long_long: dots, opening brackets
    // and commas turn into underscores.
    const std::string printable = row.info().PrintableName();
    std::string flat;
    for (char c : printable) flat += (c == '.' || c == '<' || c == ',') ? '_' : c;
    // Closing brackets are dropped, not replaced, so a nested type such as NativeArray<...>> adds
    // no underscores at its end.
    std::erase(flat, '>');
    // The name is looked up by the row's own number rather than by the loop index, and the message
    // gives both number and type, since the loop goes on after a mismatch.
    EXPECT_EQ(flat, DelegateFactory::ScriptName(row.number)) << "row " << row.number << ": " << printable;
  }
}

// nil made into one callback type twice is one object, so one script value.
TEST_F(CallbackParams, TheSharedDoNothingCallbackIsOneScriptValue) {
  // rawequal and table keys ignore __eq, so these cases prove identity, not mere equality. In the
  // second, the later assignment overwrites the first, leaving one entry with the value 2. The
  // sharing is per type, so Action(nil) and Action_int(nil) differ, and it is limited to nil: the
  // same function wrapped twice gives two objects that are equal with == but are not the same
  // value.
  CheckAll({
      {"return rawequal(base.Action(nil), base.Action(nil))", "true"},
      {"local t = {} t[base.Action_int(nil)] = 1 t[base.Action_int(nil)] = 2 "
       "local n = 0 for _ in pairs(t) do n = n + 1 end return n .. ' ' .. t[base.Action_int(nil)]",
       "1 2"},
      {"return rawequal(base.Action(nil, {}), base.Action(nil))", "true"},
      {"return rawequal(base.Action(nil), base.Action_int(nil))", "false"},
      {"return rawequal(engine.Events.EventAction_float(nil), engine.Events.EventAction_float(nil))", "true"},
      {"local f = function() end return rawequal(base.Action(f), base.Action(f)) == false "
       "and base.Action(f) == base.Action(f)",
       "true"},
  });
}

}  // namespace
}  // namespace kvl::test
