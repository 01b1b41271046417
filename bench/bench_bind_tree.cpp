// Building the whole script module tree, as every Lua state start does.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/engine/Debug.h"
#include "platform/engine/Player.h"
#include "platform/lua/LuaState.h"
#include "script/registry/LuaBinder.h"

namespace {

void BM_BindTree(benchmark::State& st) {
  kvl::engine::Player player(kvl::engine::PlayerOptions{.virtualClock = true});
  const bool muted = kvl::engine::Debug::muted();
  kvl::engine::Debug::set_muted(true);  // one log line per Bind
  for (auto _ : st) {
    st.PauseTiming();
    auto state = std::make_unique<kvl::lua::LuaState>();
    state->OpenLibs();
    st.ResumeTiming();
    kvl::LuaBinder::Bind(*state);
    st.PauseTiming();
    state.reset();
    st.ResumeTiming();
  }
  kvl::engine::Debug::set_muted(muted);
  st.counters["registrations"] = static_cast<double>(kvl::LuaBinder::Tree().size());
}
BENCHMARK(BM_BindTree)->Unit(benchmark::kMillisecond);

}  // namespace
