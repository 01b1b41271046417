// The runtime start chunk's per-frame events, run in a real state.
#include <gtest/gtest.h>

#include "LuaTestSupport.h"

namespace kvl::lua::test {
namespace {

// Fires the runtime chunk's frame events from Lua and compares what the listeners noted with the
// expected order. The chunk is found through the loader and note appends to seen, so SetUp must
// finish before a test script runs.
class RuntimeEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LuaConst::Reset();
    state->Require("kvl.runtime");
    RegisterRecorder(*state, "note", &seen);
  }
  // Declared before state, so it is built first and outlives the state that was given its address.
  RecordingLoader loader{{ChunksDir()}};
  std::unique_ptr<LuaState> state = NewState(&loader);
  std::vector<std::string> seen;
};

TEST_F(RuntimeEventsTest, ListenersChangedWhileFiringTakeEffectNextTime) {
  state->DoString(R"(
    local function a() note('a') end
    local function c() note('c') end
    local function b()
      note('b')
      UpdateBeat:Remove(c)      -- not run any more, even in this firing
      UpdateBeat:Add(a, 'again') -- first runs in the next firing
    end
    UpdateBeat:Add(a) UpdateBeat:Add(a) -- one listener per function and self
    UpdateBeat:Add(b)
    UpdateBeat:Add(c)
    kvl.runtime.Update(0, 0)
    note('|')
    UpdateBeat:Remove(b)
    kvl.runtime.Update(0, 0)
    assert(UpdateBeat:Count() == 2 and not UpdateBeat:Remove(b))
  )");
  // The first firing skips the removed c; the second runs a twice, once without a self and once
  // with 'again'.
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "|", "a", "a"}));
}

TEST_F(RuntimeEventsTest, AFailingListenerDoesNotStopTheOthers) {
  state->DoString(R"(
    LateUpdateBeat:Add(function() error('first', 0) end)
    LateUpdateBeat:Add(function() error('second', 0) end)
    LateUpdateBeat:Add(function() note('ran') end)
    local ok, err = pcall(kvl.runtime.LateUpdate)
    assert(not ok and err:find('^first'), err)
    assert(not pcall(UpdateBeat.Add, UpdateBeat, 42))
  )");
  // Both errors are raised before this listener runs, and the first one is what the caller gets.
  EXPECT_EQ(seen, (std::vector<std::string>{"ran"}));
}

}  // namespace
}  // namespace kvl::lua::test
