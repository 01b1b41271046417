// Protected calls, message handlers, lookups and references of one state.
#include <gtest/gtest.h>

#include <thread>

#include "LuaTestSupport.h"
#include "platform/lua/LuaException.h"
#include "platform/lua/Value.h"

namespace kvl::lua::test {
namespace {

// Drives a Lua state through its C++ handles, checking that failures arrive as LuaException and
// that the stack returns to its former height. The fixture builds a fresh state per test, and
// scripts report back through globals or asserts. Later tests end the life of a handle or of the
// state, by Dispose, Close or a release on another thread, and check what the remaining handles
// still do.
class LuaStateTest : public ::testing::Test {
 protected:
  void SetUp() override { LuaConst::Reset(); }
  std::unique_ptr<LuaState> state = NewState();

  // Other exception types pass through and fail the test; the placeholder text marks a call that
  // did not throw.
  std::string ErrorOf(const std::function<void()>& fn) {
    try {
      fn();
    } catch (const LuaException& e) {
      return e.what();
    }
    return "(no error)";
  }
};

TEST_F(LuaStateTest, ProtectedCallKeepsStackBalancedOnSuccessAndFailure) {
  state->DoString("function add(a, b) return a + b, 'sum' end");
  LuaFunction add = state->GetFunction("add");
  state->DoString("x = 1");  // something left of the caller's own on the stack:
  lua_pushinteger(state->L(), 7);
  const int before = state->GetTop();

  add.BeginPCall();
  add.Push(2);
  add.Push(3.5);
  // ASSERT, since the lines below index the two results from the top: the sum 2 + 3.5 at -2 and
  // 'sum' at -1.
  ASSERT_EQ(add.PCall(), 2);
  EXPECT_EQ(state->ToString(-2), "5.5");
  EXPECT_EQ(state->ToString(-1), "sum");
  add.EndPCall();
  EXPECT_EQ(state->GetTop(), before);

  add.BeginPCall();
  add.Push("not a number");
  add.Push(nullptr);
  EXPECT_THROW(add.PCall(), LuaException);
  add.EndPCall();  // harmless after a failure
  EXPECT_EQ(state->GetTop(), before);

  EXPECT_THROW(state->DoString("error('x')"), LuaException);
  EXPECT_THROW(state->DoString("this is not lua"), LuaException);
  EXPECT_THROW(state->Require("no.such.module"), LuaException);
  EXPECT_EQ(state->GetTop(), before);
  // The height alone could hide a swapped value; the 7 pushed at the start must still be on top.
  EXPECT_EQ(lua_tointeger(state->L(), -1), 7);
}

TEST_F(LuaStateTest, ErrorTextComesFromTheMessageHandler) {
  state->DoString("function boom() error('boom', 0) end");
  state->DoString("function tag(e) return 'handled: ' .. tostring(e) end");
  LuaFunction boom = state->GetFunction("boom");

  const std::string plain = ErrorOf([&] { boom.PlainCall(); });
  // Searching backwards from position 0 can match just at the start, which makes this a prefix
  // test. Level 0 in error keeps Lua from prepending a source position, so the text starts with
  // boom itself.
  EXPECT_EQ(plain.rfind("boom\nstack traceback:\n", 0), 0u) << plain;

  state->SetErrorHandler(state->GetFunction("tag"));
  EXPECT_GT(state->errorFuncRef(), 0);
  EXPECT_EQ(ErrorOf([&] { boom.PlainCall(); }), "handled: boom");
  EXPECT_EQ(ErrorOf([&] { boom.Call(1, "two"); }), "handled: boom");
  EXPECT_EQ(ErrorOf([&] { state->DoString("error('chunk', 0)"); }), "handled: chunk");
  // A table as error value reaches the handler unconverted, and tostring adds an address that
  // varies, so just the prefix is compared.
  EXPECT_EQ(ErrorOf([&] { state->DoString("error({})"); }).rfind("handled: table: ", 0), 0u);

  state->ClearErrorHandler();
  EXPECT_LE(state->errorFuncRef(), 0);
  EXPECT_EQ(ErrorOf([&] { boom.PlainCall(); }).rfind("boom\nstack traceback:", 0), 0u);

  state->DoString("function failing_handler(e) error('again') end");
  state->SetErrorHandler(state->GetFunction("failing_handler"));
  EXPECT_NE(ErrorOf([&] { boom.PlainCall(); }), "(no error)");
  EXPECT_EQ(state->GetTop(), 0);
}

TEST_F(LuaStateTest, NestedAndRecursiveCallsThroughOneHandle) {
  // A native function that calls back into Lua through the very handle that is running.
  static LuaFunction* self = nullptr;
  // A lambda converts to lua_CFunction when it captures nothing, hence the static pointer, which
  // must be set before the first call.
  lua_register(state->L(), "reenter", [](lua_State* L) -> int {
    self->Call(lua_tonumber(L, 1));
    return 0;
  });
  state->DoString("depth = 0 function f(n) depth = math.max(depth, n) if n < 5 then reenter(n + 1) end end");
  LuaFunction f = state->GetFunction("f");
  self = &f;
  // f(1) calls reenter(2), which calls f(2), and so on to f(5), where n < 5 fails: five nested
  // runs through one handle, so a run must not disturb the call state of the one around it.
  f.Call(1);
  EXPECT_EQ(state->GetGlobal("depth").AsNumber(), 5);

  // The same path entered from inside a coroutine.
  state->DoString(R"(
    depth = 0
    local co = coroutine.create(function() reenter(3) coroutine.yield('paused') return 'done' end)
    assert(select(2, coroutine.resume(co)) == 'paused' and depth == 5)
    assert(select(2, coroutine.resume(co)) == 'done')
  )");
  // In the coroutine, reenter(3) has gone through f(3) to f(5) and returned before the yield,
  // which matters because a yield cannot cross a C function still running.
  EXPECT_EQ(state->GetTop(), 0);
}

TEST_F(LuaStateTest, GetFunctionWalksDottedNamesAndLogsMissesOnRequest) {
  state->DoString(R"(
    function top() end
    a = { b = { c = function() end } }
    number = 3
    meta = setmetatable({}, { __index = function(_, k) return function() end end })
    bad = setmetatable({}, { __index = function() error('no') end })
  )");
  // A miss is more than an absent name: 'number' is no function, 'a.b.c.d' indexes a function, and
  // 'bad.x' raises in __index, an error that must end as an empty handle, not an exception.
  const struct {
    const char* name;
    bool found;
  } cases[] = {
      {"top", true},          {"a.b.c", true},  {"meta.anything", true}, {"a.missing", false},
      {"a.b.c.d", false},     {"number", false}, {"bad.x", false},       {"nothing.at.all", false},
  };
  engine::Debug::set_muted(true);  // hooks still see the lines
  for (const auto& c : cases) {
    for (bool logMiss : {true, false}) {
      LogCapture warnings(engine::LogType::Warning);
      EXPECT_EQ(state->GetFunction(c.name, logMiss).IsAlive(), c.found) << c.name;
      EXPECT_EQ(warnings.lines.size(), !c.found && logMiss ? 1u : 0u) << c.name;
    }
  }
  // The mute applies to the whole engine log, so an ASSERT returning early from the loops would
  // leave it on for later tests.
  engine::Debug::set_muted(false);
  EXPECT_EQ(state->GetTop(), 0);
}

TEST_F(LuaStateTest, ValuesReachScriptsAsTheirScriptForms) {
  auto other = NewState();
  other->DoString("function g() end");
  state->DoString("function h() return 'h' end");
  state->DoString(R"(
    function check(...)
      local n = select('#', ...)
      local a, b, c, d, e, f, g, h, i, j = ...
      assert(n == 10, n)
      assert(a == nil and b == true and c == 2.5 and d == 2^53 and e == "text")
      assert(f == "a\0b" and #f == 3)
      assert(g() == 'h')          -- a function of this state
      assert(h == nil)            -- a function of another state
      assert(i == "object:42")    -- pushed by the object hook
      assert(j == nil)            -- an empty object
      seen = true
    end
  )");
  // The hook gets an untyped pointer, so it must cast to the type stored here, int, and push
  // exactly one value; a second would make n 11 and shift j.
  ObjectValue object{std::make_shared<int>(42), [](lua_State* L, const std::shared_ptr<void>& p) {
                       lua_pushfstring(L, "object:%d", *static_cast<int*>(p.get()));
                     }};
  // The order matches a to j in check. The count there comes from select('#'), which includes the
  // trailing nil of the empty object.
  const std::vector<Value> args{Value(),
                                true,
                                2.5,
                                int64_t{1} << 53,
                                "text",
                                Bytes{{'a', 0, 'b'}},
                                state->GetFunction("h"),
                                other->GetFunction("g"),
                                object,
                                ObjectValue{}};
  state->GetFunction("check").Invoke(args);
  EXPECT_EQ(state->GetGlobal("seen").Get<bool>(), true);
  EXPECT_EQ(state->GetTop(), 0);
}

TEST_F(LuaStateTest, DisposedClosedAndEmptyHandlesAreAllAbsent) {
  state->DoString("function f() calls = (calls or 0) + 1 end function g() end");
  LuaFunction f = state->GetFunction("f");
  LuaFunction copy = f;
  LuaFunction g = state->GetFunction("g");
  EXPECT_TRUE(f == copy);
  EXPECT_FALSE(f == g);
  EXPECT_FALSE(f == LuaFunction());

  g.Dispose();
  EXPECT_FALSE(g.IsAlive());
  EXPECT_TRUE(g == LuaFunction());
  g.PlainCall();  // does nothing

  LuaFunction shared = f;
  shared.Dispose();  // one reference for all copies
  EXPECT_FALSE(f.IsAlive());
  EXPECT_FALSE(copy.IsAlive());
  f.Call(1, 2);
  EXPECT_TRUE(state->GetGlobal("calls").IsNil());
}

TEST_F(LuaStateTest, CloseInvalidatesEveryReferenceAndRefusesNewCalls) {
  state->DoString("function f() end function h(e) return e end");
  LuaFunction f = state->GetFunction("f");
  state->SetErrorHandler(state->GetFunction("h"));
  state->Close();
  state->Close();  // idempotent

  EXPECT_TRUE(state->IsClosed());
  EXPECT_EQ(state->L(), nullptr);
  EXPECT_FALSE(f.IsAlive());
  EXPECT_TRUE(f == LuaFunction());
  EXPECT_EQ(f.ref(), LUA_NOREF);
  EXPECT_LE(state->errorFuncRef(), 0);
  // Handles and the state differ once closed: the whole call sequence on f does nothing and yields
  // 0 results, while DoString and Require throw.
  f.BeginPCall();
  f.Push(1);
  EXPECT_EQ(f.PCall(), 0);
  f.EndPCall();
  f.Call("a", 2);
  EXPECT_FALSE(state->GetFunction("f").IsAlive());
  EXPECT_EQ(state->GetTop(), 0);
  EXPECT_THROW(state->DoString("x = 1"), LuaException);
  EXPECT_THROW(state->Require("m"), LuaException);
}

TEST_F(LuaStateTest, ScriptClosingItsOwnStateFinishesItsChunkFirst) {
  lua_register(state->L(), "close_state", [](lua_State* L) -> int {
    // Close is requested while Lua is still running on this state, so freeing it has to wait until
    // the outermost call returns; f goes on to set after.
    LuaState::From(L)->Close();
    return 0;
  });
  state->DoString("function f() close_state() after = true end");
  LuaFunction f = state->GetFunction("f");
  f.PlainCall();
  EXPECT_TRUE(state->IsClosed());
  EXPECT_FALSE(f.IsAlive());
  EXPECT_EQ(state->L(), nullptr);

  auto second = NewState();
  lua_register(second->L(), "close_state", [](lua_State* L) -> int {
    LuaState::From(L)->Close();
    return 0;
  });
  // The error raised after the close request still reaches the caller, and the state ends up
  // closed all the same.
  EXPECT_THROW(second->DoString("close_state() error('late')"), LuaException);
  EXPECT_TRUE(second->IsClosed());
}

TEST_F(LuaStateTest, ReferencesDroppedOnOtherThreadsAreFreedAtCollection) {
  state->DoString("function f() end");
  LuaFunction f = state->GetFunction("f");
  // Kept as a plain number because f is emptied next, and the registry slot is inspected through
  // it afterwards.
  const int ref = f.ref();
  // The assignment drops the last handle on the other thread, where the Lua state may not be
  // touched, so the release has to wait for the owner.
  std::thread([moved = std::move(f)]() mutable { moved = LuaFunction(); }).join();

  lua_rawgeti(state->L(), LUA_REGISTRYINDEX, ref);
  EXPECT_TRUE(lua_isfunction(state->L(), -1)) << "released at once off the owner thread";
  lua_pop(state->L(), 1);

  int hookRuns = 0;
  const int id = state->AddCollectHook([&](LuaState&) { ++hookRuns; });
  LuaFunction later = state->GetFunction("f");
  state->DisposeLater(later);
  EXPECT_TRUE(later.IsAlive());
  // One Collect releases both the reference dropped on the other thread and the one given to
  // DisposeLater, and runs the hook once.
  state->Collect();
  EXPECT_FALSE(later.IsAlive());
  EXPECT_EQ(hookRuns, 1);
  lua_rawgeti(state->L(), LUA_REGISTRYINDEX, ref);
  EXPECT_FALSE(lua_isfunction(state->L(), -1));
  lua_pop(state->L(), 1);

  state->RemoveCollectHook(id);
  state->Collect();
  EXPECT_EQ(hookRuns, 1);
}

TEST_F(LuaStateTest, EnteringOffTheOwnerThreadIsRefused) {
  state->DoString("function f() ran = true end");
  LuaFunction f = state->GetFunction("f");
  std::string error;
  std::thread([&] {
    try {
      // The catch has to sit inside the thread, since an exception leaving a std::thread function
      // ends the process.
      f.PlainCall();
    } catch (const LuaException& e) {
      error = e.what();
    }
  }).join();
  EXPECT_NE(error, "");
  EXPECT_TRUE(state->GetGlobal("ran").IsNil());
}

TEST_F(LuaStateTest, ToStringAndGlobals) {
  state->SetGlobal("n", 12);
  state->SetGlobal("s", "x");
  state->DoString("t = setmetatable({}, { __tostring = function() return 'T!' end })");
  const struct {
    const char* expr;
    const char* text;
  } cases[] = {{"n", "12"}, {"s", "x"}, {"t", "T!"}, {"nil", "nil"}, {"true", "true"}, {"1.5", "1.5"}};
  for (const auto& c : cases) {
    state->DoString(std::string("result = ") + c.expr);
    lua_getglobal(state->L(), "result");
    EXPECT_EQ(state->ToString(-1), c.text) << c.expr;
    state->SetTop(0);
  }
  EXPECT_EQ(state->GetGlobal("n").AsNumber(), 12);
  EXPECT_EQ(state->GetGlobal("s").Get<std::string>(), "x");
  EXPECT_TRUE(state->GetGlobal("t").IsNil());  // tables read as nil
  // From maps a raw lua_State back to its owner, which is how the close_state functions above
  // reach Close.
  EXPECT_EQ(LuaState::From(state->L()), state.get());
}

}  // namespace
}  // namespace kvl::lua::test
