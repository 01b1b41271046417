// Adapters in real states: conversion, do-nothing callbacks, self tables,
// removal, push and read rules, failures.
#include "script/callbacks/BridgeFixture.h"

namespace kvl::test {
namespace {

// Tests here build callbacks in Lua through the constructors, fetch them as native copies with
// Global<N>, invoke them from C++ and read what the function saw back through Lua globals and
// Text. The row number N fixes the native signature, so it must match the constructor used in the
// script; Global reports a mismatch as a test failure. Scripts pass results through globals such
// as `got`, `n` and `log`, so a test that loops over cases resets or overwrites them before the
// next check.
class AdaptersTest : public BridgeTest {
 protected:
  // Row N's getter callback of a function returning `expr`, invoked natively.
  template <int N>
  auto Result(const std::string& expr) {
    // `expr` is pasted as source text after `return`, so a case may hold several results, as in
    // "5, 6". For N = 32 the chunk reads `made = motion.tween.core.Getter_int(function() return
    // 3.9 end)`.
    Run("made = " + Ctor(N) + "(function() return " + expr + " end)");
    return Global<N>("made")();
  }
  std::string Ctor(int row) {
    for (const DelegateConstructor& c : DelegateFactory::Constructors())
      if (c.row == row) return std::string(c.module) + "." + std::string(c.name);
    // A row without a constructor yields `made = ?(...)`, which is not valid Lua, so a wrong N
    // fails at the chunk and not in a later check.
    return "?";
  }
};

TEST_F(AdaptersTest, OneFunctionGivesEqualCallbacksOnOneAdapter) {
  Run("f = function(n) return n > 0 end; a = base.Predicate_int(f); b = base.Predicate_int(f); same = a == b");
  // Counted after both constructors have run, so the later comparison shows that reading the bare
  // function as a parameter adds no adapter.
  const size_t cached = DelegateFactory::CachedAdapters(state_);
  EXPECT_EQ(Text("same"), "true");
  RowType<3> a = Global<3>("a"), b = Global<3>("b");
  // Identity and equality differ: the two constructor calls make two objects, which compare equal
  // because they share a target.
  EXPECT_FALSE(a.IsSameObject(b));
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.Target(), b.Target());
  // A bound member's parameter reuses the adapter too.
  lua_getglobal(L, "f");
  EXPECT_EQ(lua::Arg<RowType<3>>::Read(L, -1), a);
  lua_pop(L, 1);
  EXPECT_EQ(DelegateFactory::CachedAdapters(state_), cached);
  EXPECT_TRUE(a(1));
  EXPECT_FALSE(b(-1));
}

TEST_F(AdaptersTest, NilGivesTheRowsSharedDoNothingCallback) {
  // The last call passes a self table along with nil; the table is accepted and the result is
  // still the do-nothing callback.
  Run("a = base.Action(nil); b = base.Action(nil); c = base.Action_int(nil); d = base.Predicate_int(nil, {})");
  EXPECT_TRUE(Global<1>("a").IsSameObject(Global<1>("b")));
  EXPECT_NO_THROW(Global<1>("a")());
  // The comma expression pushes `c` and then yields -1 as the index, so the push stays on the
  // stack for the lua_pop below.
  EXPECT_EQ(DelegateFactory::RowOf(L, (lua_getglobal(L, "c"), -1)), 4);
  lua_pop(L, 1);
  // A do-nothing callback with a result returns the zero value of its type: false here, and below
  // a quaternion whose four components are 0, which is not the identity rotation.
  EXPECT_FALSE(Global<3>("d")(5));
  Run("q = motion.tween.core.Getter_engine_Quaternion(nil)");
  EXPECT_EQ(Global<48>("q")(), (engine::Quaternion{0, 0, 0, 0}));
}

TEST_F(AdaptersTest, SelfTablesComeFirst) {
  // In the assignment the middle `...` is cut to its first value, so `first` is the first argument
  // and `n` counts arguments, nils included. Without a self the call is f(7), giving 1 and 7; with
  // an explicit nil it is f(nil, 7), giving 2 and nil. Leaving the self out and passing nil are
  // therefore different calls.
  Run("function f(...) n, first, second = select('#', ...), ..., select(2, ...); return true end; t = {}");
  struct Case {
    const char* make;
    const char* n;
    const char* first;
  } cases[] = {
      {"base.Predicate_int(f)", "1", "7"},
      {"base.Predicate_int(f, nil)", "2", "nil"},
      {"base.Predicate_int(f, t)", "2", "table"},
  };
  for (const Case& k : cases) {
    Run(std::string("cb = ") + k.make);
    EXPECT_TRUE(Global<3>("cb")(7));
    // Text turns a table into "nil", which would look like the explicit nil case, so a table is
    // replaced by the word 'table' first.
    Run("first = type(first) == 'table' and 'table' or first");
    EXPECT_EQ(Text("n"), k.n) << k.make;
    EXPECT_EQ(Text("first"), k.first) << k.make;
  }
}

TEST_F(AdaptersTest, RemovalByCallbackAndByFunction) {
  Run(R"(
    log = ""
    function f(self, x) log = log .. (type(self) == 'table' and self.name or tostring(self)) .. x .. ";" end
    function g(x) log = log .. "g" .. x .. ";" end
    function k(x) log = log .. "k" .. x .. ";" end
    A, B, C = {name = "A"}, {name = "B"}, {name = "C"}
  )");
  // Removing a callback matches function and self together: f with C, or f with no self, leaves A
  // and B in place. Removing a bare function ignores the self and takes the first entry made from
  // it, so `ev - f` drops A and leaves "B1;".
  struct Case {
    const char* script;  // leaves `ev`
    const char* log;     // after ev(1)
  } cases[] = {
      {"ev = base.Action_int(f, A) + base.Action_int(f, B); ev = ev - base.Action_int(f, C)", "A1;B1;"},
      {"ev = base.Action_int(f, A) + base.Action_int(f, B); ev = ev - base.Action_int(f)", "A1;B1;"},
      {"ev = base.Action_int(f, A) + base.Action_int(f, B); ev = ev - base.Action_int(f, B)", "A1;"},
      {"ev = base.Action_int(f, A) + base.Action_int(f, B); ev = ev - f", "B1;"},
      {"ev = base.Action_int(g) + base.Action_int(f, A); ev = ev - base.Action_int(g)", "A1;"},
      {"ev = base.Action_int(g) + k; ev = ev - g", "k1;"},
      {"ev = base.Action_int(g) - g", ""},
  };
  for (const Case& k : cases) {
    Run(std::string("log = ''; ") + k.script);
    // Taking away the last entry leaves an empty callback, which is skipped here; the log then
    // stays '' as the last case expects.
    if (RowType<4> ev = Global<4>("ev")) ev(1);
    EXPECT_EQ(Text("log"), k.log) << k.script;
  }
  // With nil on the left the subtraction raises a Lua error; it does not give an empty result.
  Run("ok, err = pcall(function() return nil - base.Action_int(g) end)");
  EXPECT_EQ(Text("ok"), "false");
}

TEST_F(AdaptersTest, RemovingOneCallbackKeepsTheOthersOnItsAdapter) {
  // a and b wrap the same function and so share one adapter. Subtracting a leaves one entry in ev,
  // and the call to b after the collection must still find the function: n goes from 0 to 5.
  Run("n = 0; function h(x) n = n + x end; a = base.Action_int(h); b = base.Action_int(h); ev = a + b; ev = ev - a");
  state_.Collect();
  RowType<4> b = Global<4>("b");
  b(5);
  EXPECT_EQ(Text("n"), "5");
  Run("ev = ev - b");
  state_.Collect();  // the last callback on the adapter: its references go now
  EXPECT_FALSE(static_cast<bool>(Global<4>("ev")));
  // The native copy and the Lua global `b` both still exist at this point, so holding a callback
  // does not keep it callable once the adapter has given up its function.
  EXPECT_THROW(b(1), lua::LuaException);
}

TEST_F(AdaptersTest, ReadRules) {
  // Fractions are cut toward zero: 3.9 gives 3 and -3.9 gives -3, where rounding down would give
  // -4.
  EXPECT_EQ(Result<32>("3.9"), 3);
  EXPECT_EQ(Result<32>("-3.9"), -3);
  EXPECT_EQ(Result<32>("'12'"), 12);
  // A negative number wraps modulo 2^32 in the unsigned row, so -1 becomes 4294967295. The next
  // case cuts the fraction first and lands on the same value without overflowing.
  EXPECT_EQ(Result<34>("-1"), 0xFFFFFFFFu);
  EXPECT_EQ(Result<34>("4294967295.7"), 4294967295u);
  EXPECT_FLOAT_EQ(Result<28>("0.1"), 0.1f);
  EXPECT_DOUBLE_EQ(Result<30>("0.1"), 0.1);
  EXPECT_EQ(Result<36>("2^40"), int64_t{1} << 40);
  EXPECT_EQ(Result<36>("int64.new('-9000000000000000000')"), -9000000000000000000);
  // This value is above the signed 64-bit maximum of 9223372036854775807, so it needs the unsigned
  // type from end to end.
  EXPECT_EQ(Result<38>("uint64.new('18000000000000000000')"), 18000000000000000000u);
  // A nil string result stays distinct from an empty string: it is read as nullopt.
  EXPECT_EQ(Result<40>("nil"), std::nullopt);
  EXPECT_EQ(Result<40>("'sea'"), "sea");
  EXPECT_EQ(Result<69>("true, false"), true);
  EXPECT_EQ(Result<42>("Vector2.New(1, 2)"), (engine::Vector2{1, 2}));
  EXPECT_EQ(Result<48>("Quaternion.New(1, 2, 3, 4)"), (engine::Quaternion{1, 2, 3, 4}));
  EXPECT_EQ(Result<50>("Color.New(1, 0, 0, 1)"), engine::Color::red());
  EXPECT_EQ(Result<52>("Rect.New(1, 2, 3, 4)"), (engine::Rect{1, 2, 3, 4}));
  // Nil is a valid result for this pointer row, while the Rect row further down rejects it with an
  // ArgError.
  EXPECT_EQ(Result<54>("nil"), nullptr);
  const int top = lua_gettop(L);
  // The first result is used and the extra 6 is dropped; the stack check that follows proves it is
  // not left behind.
  EXPECT_EQ(Result<32>("5, 6"), 5);
  EXPECT_EQ(lua_gettop(L), top);
  // Unreadable results reach the invoker as the binding layer's type errors.
  EXPECT_THROW(Result<69>("nil"), lua::ArgError);
  EXPECT_THROW(Result<32>("{}"), lua::ArgError);
  EXPECT_THROW(Result<52>("nil"), lua::ArgError);
  EXPECT_THROW(Result<54>("Vector2.New(1, 2)"), lua::ArgError);
  // The four failed reads above threw after the Lua function had returned, so this shows that the
  // error path also clears its results.
  EXPECT_EQ(lua_gettop(L), top);
  // The character row: the low 16 bits; the voice supply row: toward zero.
  Run("ch = engine.UI.InputField.OnValidateInput(function(text, i, c) seen = text .. i .. ',' .. c; return 65601 end)");
  // 65601 is 65536 + 65, so keeping the low 16 bits leaves 65, which is 'A'. In the other
  // direction u'x' reaches Lua as the number 120, not as a one-letter string.
  EXPECT_EQ(Global<7>("ch")(std::string("ab"), 2, u'x'), u'A');
  EXPECT_EQ(Text("seen"), "ab2,120");
  Run("supply = voice.VoiceNotify.AudioDataSupplyHandler(function() return 2.7 end)");
  EXPECT_EQ(Global<141>("supply")(nullptr, 0, nullptr, nullptr, nullptr, nullptr), 2);
  Run("supply = voice.VoiceNotify.AudioDataSupplyHandler(nil)");
  EXPECT_EQ(Global<141>("supply")(nullptr, 0, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(AdaptersTest, PushRules) {
  // Row numbers are template arguments and cannot come from a runtime field, so a case carries a
  // lambda that names its own row. Lists arrive indexed from 1: {7, 8} gives v[1] = 7 and #v = 2.
  // The eight-byte string with a NUL inside reads back as "sea".
  struct Case {
    const char* ctor;
    const char* body;  // sets `got`
    std::function<void(AdaptersTest&)> invoke;
    const char* got;
  } cases[] = {
      {"motion.tween.core.Setter_long", "got = tostring(v) .. type(v)",
       [](AdaptersTest& t) { t.Global<37>("cb")(-5000000000000000000); }, "-5000000000000000000userdata"},
      {"motion.tween.core.Setter_ulong", "got = tostring(v)",
       [](AdaptersTest& t) { t.Global<39>("cb")(18000000000000000000u); }, "18000000000000000000"},
      {"motion.tween.core.Setter_uint", "got = string.format('%.0f', v)",
       [](AdaptersTest& t) { t.Global<35>("cb")(0xFFFFFFFFu); }, "4294967295"},
      {"motion.tween.core.Setter_string", "got = tostring(v)",
       [](AdaptersTest& t) { t.Global<41>("cb")(std::nullopt); }, "nil"},
      {"motion.tween.core.Setter_string", "got = v",
       [](AdaptersTest& t) { t.Global<41>("cb")(std::string("sea\0ship", 8)); }, "sea"},
      {"motion.tween.core.Setter_engine_Vector3", "got = v.x .. ',' .. v.z",
       [](AdaptersTest& t) { t.Global<45>("cb")(engine::Vector3{1, 2, 3}); }, "1,3"},
      {"motion.tween.core.Setter_engine_Color", "got = tostring(v.g)",
       [](AdaptersTest& t) { t.Global<51>("cb")(engine::Color{0, 0.5f, 0, 1}); }, "0.5"},
      {"base.Action_bool", "got = tostring(v)", [](AdaptersTest& t) { t.Global<68>("cb")(false); }, "false"},
      {"voice.VoiceNotify.MemberVoiceHandler", "got = v[1] .. ',' .. v[2] .. '#' .. #v .. ',' .. w",
       [](AdaptersTest& t) { t.Global<91>("cb")(std::vector<int>{7, 8}, 2); }, "7,8#2,2"},
      {"engine.AudioClip.PCMReaderCallback", "got = #v .. ':' .. v[2]",
       [](AdaptersTest& t) { t.Global<72>("cb")(std::vector<float>{0.25f, 0.5f}); }, "2:0.5"},
      {"voice.VoiceNotify.RecordedAudioHandler", "got = type(v) .. w",
       [](AdaptersTest& t) { static int buf; t.Global<132>("cb")(&buf, 4); }, "userdata4"},
      {"base.Action_long_long", "got = tostring(v) .. '/' .. tostring(w)",
       [](AdaptersTest& t) { t.Global<84>("cb")(3, 10); }, "3/10"},
  };
  for (const Case& k : cases) {
    // `got` is cleared first so that a callback that did not run cannot pass on the previous
    // case's value. Rows with one argument leave `w` nil.
    Run(std::string("got = nil; cb = ") + k.ctor + "(function(v, w) " + k.body + " end)");
    k.invoke(*this);
    EXPECT_EQ(Text("got"), k.got) << k.ctor;
  }
}

TEST_F(AdaptersTest, ScriptErrorsReachTheInvokerWithTheStackRestored) {
  Run("cb = base.Action_int(function(x) error('sunk ' .. x) end); plain = base.Action(function() error('plain') end)");
  const int top = lua_gettop(L);
  try {
    Global<4>("cb")(3);
    // Reached when the call returns normally; ADD_FAILURE records the failure without throwing a
    // LuaException, so the catch below does not hide it.
    ADD_FAILURE() << "no exception";
  } catch (const lua::LuaException& e) {
    // Lua puts the chunk position in front of a string error, so the text is searched for and not
    // compared whole.
    EXPECT_NE(std::string(e.what()).find("sunk 3"), std::string::npos) << e.what();
  }
  EXPECT_THROW(Global<1>("plain")(), lua::LuaException);
  EXPECT_EQ(lua_gettop(L), top);
}

// Rows of one signature share their adapter code, but not their callbacks:
// each converts to its own row, compares and combines only within it.
TEST_F(AdaptersTest, RowsOfOneSignatureStayApart) {
  Run("got = ''; function f(n) got = got .. n .. ';' end");
  struct Case {
    int row;
    const char* ctor;
    const char* printable;
  } cases[] = {
      {4, "base.Action_int", "base.Action<int>"},
      {26, "motion.tween.TweenCallback_int", "motion.tween.TweenCallback<int>"},
      {33, "motion.tween.core.Setter_int", "motion.tween.core.Setter<int>"},
      {142, "engine.Events.EventAction_int", "engine.Events.EventAction<int>"},
  };
  for (const Case& k : cases) {
    // In `cb + f` the bare function takes the row of the callback on its left, so the sum works in
    // these four rows.
    Run(std::string("cb = ") + k.ctor + "(f); same = cb == " + k.ctor + "(f); both = cb + f");
    lua_getglobal(L, "cb");
    EXPECT_EQ(DelegateFactory::RowOf(L, -1), k.row) << k.ctor;
    lua_pop(L, 1);
    EXPECT_EQ(Text("same"), "true") << k.ctor;
    for (const Case& other : cases) {
      if (other.row == k.row) continue;
      // Comparing across rows quietly gives false, but adding across rows raises an error that
      // names the left row as expected and the right one as received, for instance
      // "base.Action<int> expected, got motion.tween.TweenCallback<int>".
      Run(std::string("eq = cb == ") + other.ctor + "(f); ok, err = pcall(function() return cb + " + other.ctor +
          "(f) end)");
      EXPECT_EQ(Text("eq"), "false") << k.ctor << " == " << other.ctor;
      EXPECT_EQ(Text("ok"), "false") << k.ctor << " + " << other.ctor;
      EXPECT_NE(Text("err").find(std::string(k.printable) + " expected, got " + other.printable), std::string::npos)
          << Text("err");
    }
  }
  Run("got = ''");
  Global<142>("both")(1);  // the last case's: f twice on one adapter
  Run("a = base.Action_int(f)");
  Global<4>("a")(2);
  EXPECT_EQ(Text("got"), "1;1;2;");
}

// A function may close its own state; the call ends (results read, stack
// checked) before the state goes.
TEST_F(AdaptersTest, AFunctionThatClosesItsStateEndsTheCallFirst) {
  lua_register(L, "close_state", [](lua_State* l) -> int {
    lua::LuaState::From(l)->Close();
    return 0;
  });
  Run("getter = motion.tween.core.Getter_int(function() close_state() return 7 end)");
  // A native copy is taken because the Lua global disappears with the state; after the call the
  // test no longer uses L.
  const RowType<32> getter = Global<32>("getter");
  EXPECT_EQ(getter(), 7);
  EXPECT_TRUE(state_.IsClosed());
  EXPECT_THROW(getter(), lua::LuaException);  // its function went with the state
}

TEST_F(AdaptersTest, PlainFunctionParametersTakeFunctionsAndCallbackObjects) {
  // What bound members with std::function parameters (completions, timers) read.
  Run("n = 0; obj = base.Action(function() n = n + 1 end); fn = function() n = n + 10 end");
  // The callback object adds 1 and the bare function adds 10, so the total of 11 shows that both
  // ran exactly once.
  for (const char* global : {"obj", "fn"}) {
    lua_getglobal(L, global);
    ASSERT_TRUE(lua::Arg<std::function<void()>>::Test(L, -1));
    std::function<void()> f = lua::Arg<std::function<void()>>::Read(L, -1);
    lua_pop(L, 1);
    f();
  }
  EXPECT_EQ(Text("n"), "11");
  lua_pushnil(L);
  EXPECT_FALSE(static_cast<bool>(lua::Arg<std::function<void()>>::Read(L, -1)));
  lua_pop(L, 1);
  Run("other = base.Action_int(function() end)");
  lua_getglobal(L, "other");
  // A callback object whose signature differs is refused by Test, so a void(int) callback does not
  // pass for a void() parameter.
  EXPECT_FALSE(lua::Arg<std::function<void()>>::Test(L, -1));
  lua_pop(L, 1);
}

}  // namespace
}  // namespace kvl::test
