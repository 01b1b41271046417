// Generated member shapes against hand-written lua_CFunctions doing the same work on
// the same script object, in one run.  "bound/hand" is the generated code's time per
// call divided by the hand-written one's (goals: 1.3 for a method call, 1.5 for a
// variable get plus set), also reported as "vs_baseline" with its "goal".
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>

#include "platform/lua/LuaState.h"
#include "platform/lua/bind/Bind.h"

namespace {

using namespace kvl::lua;
using Clock = std::chrono::steady_clock;

constexpr int kCalls = 20000;  // script-side calls per timed loop

struct Counter {
  int Add(int x) { return total += x; }
  int total = 0;
  int value = 0;
};

Counter* HandSelf(lua_State* L) {
  ObjectBox* box = ToObjectBox(L, 1);
  if (!box || box->h.info != &Class<Counter>()) luaL_argerror(L, 1, "Counter expected");
  return static_cast<Counter*>(box->ptr);
}

// c:HandAdd(x), as one would write it by hand.
int HandAdd(lua_State* L) {
  Counter* c = HandSelf(L);
  const int x = static_cast<int>(luaL_checknumber(L, 2));
  lua_pushinteger(L, c->Add(x));
  return 1;
}

// A hand-written metatable with the variable `value` only, for the same object.
int HandIndex(lua_State* L) {
  Counter* c = HandSelf(L);
  const char* key = lua_tostring(L, 2);
  if (key && std::strcmp(key, "value") == 0) {
    lua_pushinteger(L, c->value);
    return 1;
  }
  return luaL_error(L, "no member %s", key ? key : "?");
}

int HandNewIndex(lua_State* L) {
  Counter* c = HandSelf(L);
  const char* key = lua_tostring(L, 2);
  if (!key || std::strcmp(key, "value") != 0) return luaL_error(L, "no member %s", key ? key : "?");
  c->value = static_cast<int>(luaL_checknumber(L, 3));
  return 0;
}

class Fixture {
 public:
  static Fixture& Get() {
    static Fixture f;
    return f;
  }
  LuaState state;

  // Seconds for one pcall of the named loop function.
  double Time(const char* loop) {
    lua_State* L = state.L();
    lua_getglobal(L, loop);
    lua_pushinteger(L, kCalls);
    const auto start = Clock::now();
    if (lua_pcall(L, 1, 0, 0) != 0) std::abort();
    return std::chrono::duration<double>(Clock::now() - start).count();
  }

 private:
  Fixture() {
    state.OpenLibs();
    Registrar r(state);
    r.BeginModule("");
    r.BeginClass<Counter>("Counter");
    r.RegFunction("New", Constructors<Counter, New<>>);
    r.RegFunction("Add", Function<Counter, &Counter::Add>);
    r.RegVar("value", Getter<Counter, &Counter::value>, Setter<Counter, &Counter::value>);
    lua_State* L = state.L();
    // The registrar takes only guarded entries; the baseline goes in by hand.
    r.PushOpen();
    lua_pushliteral(L, "HandAdd");
    lua_pushcfunction(L, HandAdd);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    r.EndClass();
    r.EndModule();
    // The same kind of box, under the hand-written metatable.
    auto* box = static_cast<ObjectBox*>(lua_newuserdata(L, sizeof(ObjectBox)));
    auto counter = std::make_shared<Counter>();
    new (box) ObjectBox{{kBoxMagic, BoxKind::Object, &Class<Counter>()}, counter.get(), counter};
    lua_createtable(L, 0, 3);
    lua_pushcfunction(L, HandIndex);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, HandNewIndex);
    lua_setfield(L, -2, "__newindex");
    lua_pushcfunction(L, detail::BoxGc);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "hand");
    state.DoString(R"(
      bound = Counter.New()
      function BoundMethod(n) local c = bound for i = 1, n do c:Add(1) end end
      function HandMethod(n) local c = bound for i = 1, n do c:HandAdd(1) end end
      function BoundVar(n) local c = bound for i = 1, n do c.value = c.value + 1 end end
      function HandVar(n) local c = hand for i = 1, n do c.value = c.value + 1 end end
    )");
  }
};

void Compare(benchmark::State& st, const char* boundLoop, const char* handLoop, double goal) {
  Fixture& f = Fixture::Get();
  double bound = 0, hand = 0;
  for (auto _ : st) {
    bound += f.Time(boundLoop);
    hand += f.Time(handLoop);
  }
  const double calls = static_cast<double>(st.iterations()) * kCalls;
  st.counters["bound_ns"] = bound / calls * 1e9;
  st.counters["hand_ns"] = hand / calls * 1e9;
  st.counters["bound/hand"] = bound / hand;
  st.counters["vs_baseline"] = bound / hand;
  st.counters["goal"] = goal;
  st.SetItemsProcessed(static_cast<int64_t>(calls));
}

void BM_MethodCall(benchmark::State& st) { Compare(st, "BoundMethod", "HandMethod", 1.3); }
void BM_VariableGetSet(benchmark::State& st) { Compare(st, "BoundVar", "HandVar", 1.5); }

BENCHMARK(BM_MethodCall)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_VariableGetSet)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
