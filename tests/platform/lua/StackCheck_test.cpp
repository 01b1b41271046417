// The stack-balance guard: an entry that leaves the stack other than it declares
// aborts, a balanced one passes, and a scope left by a failure is not checked.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "LuaTestSupport.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Player.h"
#include "platform/lua_engine/LuaClient.h"
#include "platform/lua/LuaException.h"
#include "platform/lua/LuaStateCore.h"
#include "platform/lua/StackCheck.h"

namespace kvl::lua::test {
namespace {

constexpr const char* kUnbalanced = "Lua stack unbalanced";

// Leaves a value on the state's stack on each read when asked to.
class LeakingLoader : public LuaFileLoader {
 public:
  explicit LeakingLoader(std::vector<std::string> folders) { searchPaths = std::move(folders); }
  std::vector<uint8_t> ReadFile(const std::string& fileName) override {
    if (leakInto) lua_pushliteral(leakInto, "left by the loader");
    return LuaFileLoader::ReadFile(fileName);
  }
  lua_State* leakInto = nullptr;
};

// A client whose registration hooks run against a loader of the chunks folder.
class ChunkClient : public LuaClient {
 protected:
  std::unique_ptr<LuaFileLoader> InitLoader() override {
    return std::make_unique<RecordingLoader>(std::vector<std::string>{ChunksDir()});
  }
};

class StackCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    LuaConst::Reset();
  }
  void TearDown() override {
    LuaClient::SetRegistrationHooks({}, {});
    LuaConst::Reset();
  }

  std::unique_ptr<LuaState> state = NewState();
  lua_State* L() const { return state->L(); }
};

// Makes `body` the global C function `name`.
void RegisterReturning(LuaState& state, const char* name, lua_CFunction body) {
  lua_pushcfunction(state.L(), body);
  lua_setfield(state.L(), LUA_GLOBALSINDEX, name);
}

int ReturnsOne(lua_State* L) {
  const ReturnCheck check(L, +1);
  lua_pushinteger(L, 1);
  return check.Return(1);
}

int ReturnsOneOverALeftover(lua_State* L) {
  const ReturnCheck check(L, +1);
  lua_pushliteral(L, "left over");
  lua_pushinteger(L, 1);
  return check.Return(1);
}

int FailsAfterAPush(lua_State* L) {
  const ReturnCheck check(L);
  lua_pushliteral(L, "left over");
  luaL_error(L, "refused");
  return check.Return(0);
}

// One entry, run once balanced and once leaving the stack off its declaration.
struct EntryCase {
  const char* name;
  std::function<void(LuaState&, bool balanced)> run;
};

class EntryTest : public StackCheckTest, public ::testing::WithParamInterface<EntryCase> {};

const EntryCase kEntries[] = {
    {"ScopeDeclaringNothing",
     [](LuaState& s, bool balanced) {
       StackCheck check(s.L());
       lua_pushnil(s.L());
       if (balanced) lua_pop(s.L(), 1);
     }},
    {"ScopeDeclaringOneValue",
     [](LuaState& s, bool balanced) {
       {
         StackCheck check(s.L(), +1);
         if (balanced) lua_pushnil(s.L());
       }
       lua_settop(s.L(), 0);
     }},
    {"ScopeDeclaringOneConsumed",
     [](LuaState& s, bool balanced) {
       lua_pushnil(s.L());
       lua_pushnil(s.L());
       {
         StackCheck check(s.L(), -1);
         lua_pop(s.L(), balanced ? 1 : 2);
       }
       lua_settop(s.L(), 0);
     }},
    {"ScopeAgainstTheStateCore",
     [](LuaState& s, bool balanced) {
       StackCheck check(s.core());
       s.DoString("x = 1");
       if (!balanced) lua_pushnil(s.L());
     }},
    {"ScopeMadeWhileAnExceptionUnwinds",
     [](LuaState& s, bool balanced) {
       // A scope that begins and ends inside a destructor run by the unwinding is
       // left normally, so it is checked.
       struct Cleanup {
         lua_State* L;
         bool popped;
         ~Cleanup() {
           StackCheck check(L);
           lua_pushnil(L);
           if (popped) lua_pop(L, 1);
         }
       };
       try {
         Cleanup cleanup{s.L(), balanced};
         throw std::runtime_error("unwinding");
       } catch (const std::runtime_error&) {
       }
     }},
    {"CFunctionReturnCheck",
     [](LuaState& s, bool balanced) {
       RegisterReturning(s, "returning", balanced ? ReturnsOne : ReturnsOneOverALeftover);
       s.DoString("assert(returning() == 1)");
     }},
    {"ProtocolLeftOpenInAScope",
     [](LuaState& s, bool balanced) {
       s.DoString("function id(...) return ... end");
       LuaFunction f = s.GetFunction("id");
       StackCheck check(s.L());
       f.BeginPCall();
       f.Push(7);
       ASSERT_EQ(f.PCall(), 1);
       if (balanced) f.EndPCall();
     }},
    {"ProtocolFrameTouchedBeforeEnd",
     [](LuaState& s, bool balanced) {
       s.DoString("function id(...) return ... end");
       LuaFunction f = s.GetFunction("id");
       f.BeginPCall();
       f.Push(7);
       ASSERT_EQ(f.PCall(), 1);
       lua_pop(s.L(), balanced ? 1 : 2);  // the result, or the handler below it too
       f.EndPCall();
     }},
    {"CollectHook",
     [](LuaState& s, bool balanced) {
       s.AddCollectHook([balanced](LuaState& hooked) {
         if (!balanced) lua_pushliteral(hooked.L(), "left by the hook");
       });
       s.Collect();
     }},
    {"ChunkSearcher",
     [](LuaState& s, bool balanced) {
       // A death test runs the balanced pass again first: one module per pass.
       const std::string module = balanced ? "balanced" : "leaky";
       TempDir dir;
       dir.Write(module + ".lua", "return true");
       LeakingLoader loader({dir.path()});
       loader.leakInto = balanced ? nullptr : s.L();
       s.SetLoader(&loader);
       s.Require(module);
       s.SetLoader(nullptr);
     }},
    {"RegistrationHookOfAClient",
     [](LuaState&, bool balanced) {
       engine::Player player{engine::PlayerOptions{.virtualClock = true, .fixedDelta = 0.05, .maxFrames = {}}};
       LuaClient::SetRegistrationHooks(
           [balanced](LuaState& built) {
             if (!balanced) lua_pushliteral(built.L(), "left by the bind hook");
           },
           {});
       auto object = engine::GameObject::Create("client");
       auto client = object->AddComponent<ChunkClient>();
       ASSERT_NE(client->looper(), nullptr);  // every step ran
       client->Destroy();
     }},
};

TEST_P(EntryTest, BalancedPassesAndUnbalancedAborts) {
  const int top = lua_gettop(L());
  GetParam().run(*state, true);
  EXPECT_EQ(lua_gettop(L()), top);
#ifdef NDEBUG
  GTEST_SKIP() << "built without asserts";
#else
  EXPECT_DEATH(GetParam().run(*state, false), kUnbalanced);
#endif
}

INSTANTIATE_TEST_SUITE_P(Entries, EntryTest, ::testing::ValuesIn(kEntries),
                         [](const ::testing::TestParamInfo<EntryCase>& entry) { return entry.param.name; });

TEST_F(StackCheckTest, ScopeLeftByAFailureIsNotChecked) {
  // Each leaves a value above where its scope began, then fails; the caller restores.
  const std::vector<std::pair<const char*, std::function<void()>>> failures{
      {"C++ exception",
       [&] {
         StackCheck check(L());
         lua_pushnil(L());
         throw std::runtime_error("native failure");
       }},
      {"Lua error of a chunk",
       [&] {
         StackCheck check(L());
         lua_pushnil(L());
         state->DoString("error('script failure')");
       }},
      {"Lua error of a called function",
       [&] {
         state->DoString("function fails() error('called failure') end");
         const LuaFunction fails = state->GetFunction("fails");
         StackCheck check(state->core());
         lua_pushnil(L());
         fails.Invoke({});
       }},
      {"Lua error raised over a ReturnCheck",
       [&] {
         RegisterReturning(*state, "fails_after_push", FailsAfterAPush);
         StackCheck check(L());
         lua_pushnil(L());
         state->DoString("fails_after_push()");
       }},
  };
  for (const auto& [what, fail] : failures) {
    SCOPED_TRACE(what);
    const int top = lua_gettop(L());
    EXPECT_ANY_THROW(fail());
    EXPECT_EQ(lua_gettop(L()), top + 1);  // the scope's own leftover: not checked, not restored
    lua_settop(L(), top);
  }
}

TEST_F(StackCheckTest, ScopeWhoseStateClosesIsNotChecked) {
  lua_pushlightuserdata(L(), state.get());
  lua_pushcclosure(
      L(),
      [](lua_State* l) -> int {
        static_cast<LuaState*>(lua_touserdata(l, lua_upvalueindex(1)))->Close();
        return 0;
      },
      1);
  lua_setfield(L(), LUA_GLOBALSINDEX, "close_state");
  const std::shared_ptr<detail::StateCore> core = state->core();
  {
    StackCheck check(core);
    lua_pushnil(L());  // would be a leftover; the state is gone by the scope's end
    state->DoString("close_state(); done = true");
    EXPECT_EQ(state->L(), nullptr);
  }
  EXPECT_TRUE(state->IsClosed());
  EXPECT_EQ(core->L, nullptr);
}

}  // namespace
}  // namespace kvl::lua::test
