// Every row's constructor, its module and entry, and the registry across states.
#include <map>
#include <set>

#include "script/callbacks/BridgeFixture.h"

namespace kvl::test {
namespace {

using RowsTest = BridgeTest;

TEST_F(RowsTest, EveryConstructorSitsInItsModuleAndMakesACallbackOfItsRow) {
  // The counts add up to 146, the number of rows. A new constructor needs a change here as well as
  // in the totals at the end of this test and in the registry test.
  const std::map<std::string, size_t> perModule = {
      {"engine.UI.InputField", 1}, {"engine.Events", 10},   {"engine.Camera", 1},
      {"engine.Application", 2},   {"engine.Physics", 1},   {"engine.AudioClip", 2},
      {"engine.RectTransform", 1}, {"engine.GUI", 1},       {"engine.Font", 1},
      {"base", 36},                {"skeleton2", 1},        {"motion.tween", 3},
      {"motion.tween.core", 28},   {"skeleton.engine", 2},  {"skeleton.engine.SkeletonGraphic", 1},
      {"skeleton.AnimationState", 2}, {"voice.VoiceExtension", 1}, {"voice.VoiceNotify", 52},
  };
  std::set<int> rows;
  for (const auto& [module, count] : perModule) {
    const auto ctors = DelegateFactory::ConstructorsFor(module);
    EXPECT_EQ(ctors.size(), count) << module;
    // A strict comparison, so within a module rows must ascend without duplicates.
    for (size_t i = 1; i < ctors.size(); ++i) EXPECT_LT(ctors[i - 1].row, ctors[i].row) << module;
  }
  std::string lastModule;
  size_t moduleIndex = 0;
  for (const DelegateConstructor& c : DelegateFactory::Constructors()) {
    // A change of module name uses up the next entry of ConstructorModules. If a module's
    // constructors were split into two groups, the second group would meet the wrong entry, or run
    // past the end and stop at the assertion.
    if (c.module != lastModule) {  // modules in tree order, each once
      ASSERT_LT(moduleIndex, DelegateFactory::ConstructorModules().size());
      EXPECT_EQ(c.module, DelegateFactory::ConstructorModules()[moduleIndex++]);
      lastModule = std::string(c.module);
    }
    rows.insert(c.row);
    // Compares addresses: the lookup must return the very entry of the table, so two entries with
    // one row number would fail here.
    EXPECT_EQ(DelegateFactory::ConstructorOf(c.row), &c);
    std::string flat(c.module);
    // The script name is the dotted path with underscores: row 7 becomes
    // engine_UI_InputField_OnValidateInput.
    std::replace(flat.begin(), flat.end(), '.', '_');
    EXPECT_EQ(DelegateFactory::ScriptName(c.row), flat + "_" + std::string(c.name));
    // The function is not invoked, so one empty body serves rows of different signatures.
    Run("made = " + std::string(c.module) + "." + std::string(c.name) + "(function() end)");
    lua_getglobal(L, "made");
    EXPECT_EQ(DelegateFactory::RowOf(L, -1), c.row) << c.module << "." << c.name;
    lua_pop(L, 1);
  }
  // 146 distinct numbers with 1 as the lowest and 146 as the highest leave no gap in the range.
  EXPECT_EQ(rows.size(), 146u);
  EXPECT_EQ(*rows.begin(), 1);
  EXPECT_EQ(*rows.rbegin(), 146);
  EXPECT_EQ(DelegateFactory::ConstructorOf(147), nullptr);
}

TEST_F(RowsTest, ASecondStateRegistersAgain) {
  EXPECT_EQ(DelegateFactory::RegisteredCount(), 146u);
  lua::LuaState second;
  second.OpenLibs();
  ASSERT_NO_THROW(StartBridge(second));
  // The registry is shared between states: starting the bridge again leaves 146 entries and does
  // not add up to 292.
  EXPECT_EQ(DelegateFactory::RegisteredCount(), 146u);
  second.DoString("hit = 0; cb = base.Action_int(function(n) hit = n end)");
  lua_getglobal(second.L(), "cb");
  (*lua::ToObject<RowType<4>>(second.L(), -1))(9);
  lua_pop(second.L(), 1);
  EXPECT_EQ(second.GetGlobal("hit").AsNumber(), 9);
  // The first state still works with the registry rebuilt.
  Run("hit = 0; cb = base.Action_int(function(n) hit = n end)");
  // Global reads from the fixture's own state, where `hit` becomes 3 independently of the 9 stored
  // in the second state.
  Global<4>("cb")(3);
  EXPECT_EQ(Text("hit"), "3");
}

TEST_F(RowsTest, UnknownTypesAreNotRegistered) {
  Run("function f() end");
  const lua::LuaFunction f = state_.GetFunction("f");
  // A null `text` means that the error is required but its wording is not checked. The
  // std::function case has a callable signature, yet it is still refused because it is not a row
  // type.
  struct Case {
    DelegateType type;
    const char* text;
  } cases[] = {
      {DelegateType::Of<float>(), "Delegate float not register"},
      {DelegateType::Of<std::vector<int>>(), "Delegate int[] not register"},
      {DelegateType::Of<std::function<void(int)>>(), nullptr},  // only the row types count
  };
  for (const Case& k : cases) {
    try {
      DelegateFactory::CreateDelegate(k.type, f);
      ADD_FAILURE() << "no error";
    } catch (const lua::LuaException& e) {
      if (k.text) {
        EXPECT_STREQ(e.what(), k.text);
      }
    }
  }
  const AnyCallback made = DelegateFactory::CreateDelegate(DelegateType::Of<RowType<1>>(), f);
  // As returns a pointer that must be checked before the next line dereferences it, hence ASSERT
  // and not EXPECT.
  ASSERT_NE(made.As<RowType<1>>(), nullptr);
  EXPECT_TRUE(static_cast<bool>(*made.As<RowType<1>>()));
}

TEST_F(RowsTest, ConstructorArgumentErrors) {
  // A missing function differs from nil: `base.Action()` is an error, though `base.Action(nil)`
  // makes a do-nothing callback. The second argument is checked even when the function is nil, as
  // the last case shows.
  struct Case {
    const char* call;
    const char* text;
  } cases[] = {
      {"base.Action()", "function expected, got no value"},
      {"base.Action(5)", "function expected, got number"},
      {"base.Action(function() end, 5)", "table expected, got number"},
      {"base.Action(nil, 'x')", "table expected, got string"},
  };
  for (const Case& k : cases) {
    Run(std::string("ok, err = pcall(function() return ") + k.call + " end)");
    EXPECT_EQ(Text("ok"), "false") << k.call;
    EXPECT_NE(Text("err").find(k.text), std::string::npos) << k.call << ": " << Text("err");
  }
}

}  // namespace
}  // namespace kvl::test
