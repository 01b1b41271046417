// The client base component: building, starting, looping and destroying states.
#include <gtest/gtest.h>

#include <map>

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Player.h"
#include "platform/engine/Time.h"
#include "platform/lua/LuaException.h"
#include "platform/lua/LuaTestSupport.h"
#include "platform/lua_engine/LuaClient.h"

namespace kvl::lua::test {
namespace {

// Records every building step, the loader's reads and what the hooks saw.
class TraceClient : public LuaClient {
 public:
  // The trace is borrowed, not owned, and has to outlive the client, which still writes to it
  // through the overridden steps and the loader.
  TraceClient(std::vector<std::string>* trace, std::vector<std::string> folders)
      : trace_(trace), folders_(std::move(folders)) {}

 protected:
  std::unique_ptr<LuaFileLoader> InitLoader() override {
    trace_->push_back("InitLoader");
    // The loader gets the same trace, so file reads appear between the building steps and show
    // which step caused them.
    return std::make_unique<RecordingLoader>(folders_, trace_);
  }
  // The qualified call runs the base version directly; a plain CreateState() would dispatch back
  // to this override and recurse without end.
  void CreateState() override { Step("CreateState", [&] { LuaClient::CreateState(); }); }
  void OpenLibs() override { Step("OpenLibs", [&] { LuaClient::OpenLibs(); }); }
  void OpenExtraLibs() override {
    Step("OpenExtraLibs", [&] { LuaClient::OpenExtraLibs(); });
    // Pushed after the base step, so one value is still on the stack when ClearStack runs. The
    // bind hook's "top 0" proves that it was removed.
    lua_pushliteral(luaState()->L(), "left over");  // for ClearStack to clear
  }
  void ClearStack() override { Step("ClearStack", [&] { LuaClient::ClearStack(); }); }
  void Bind() override { Step("Bind", [&] { LuaClient::Bind(); }); }
  void StartState() override { Step("StartState", [&] { LuaClient::StartState(); }); }
  void AttachLooper() override { Step("AttachLooper", [&] { LuaClient::AttachLooper(); }); }
  void OnLoadFinished() override { trace_->push_back("OnLoadFinished"); }

 private:
  template <class F>
  void Step(const char* name, F&& base) {
    // Recorded before the step runs, so whatever the step itself adds to the trace comes after its
    // name, and a step that fails is still listed.
    trace_->push_back(name);
    base();
  }
  std::vector<std::string>* trace_;
  std::vector<std::string> folders_;
};

// Gives each test a player with its own clock, an empty folder and a trace. The constants and
// registration hooks are static, so they are put back around each test.
class LuaClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LuaConst::Reset();
    engine::Debug::set_muted(true);  // expected errors stay off stderr; hooks still see them
  }
  void TearDown() override {
    // The hooks capture a test's locals or the fixture by reference, so they have to be gone
    // before another test builds a state.
    LuaClient::SetRegistrationHooks({}, {});
    LuaConst::Reset();
    engine::Debug::set_muted(false);
  }

  // The whole build runs inside AddComponent, so the returned client already has its state. Hooks
  // and log captures meant to see the build must be set up before this call.
  std::shared_ptr<TraceClient> NewClient(const std::string& name, std::vector<std::string> folders = {}) {
    if (folders.empty()) folders = {ChunksDir(), content.path()};
    auto object = engine::GameObject::Create(name);
    objects.push_back(object);
    return object->AddComponent<TraceClient>(&trace, folders);
  }

  // With the virtual clock each frame lasts exactly 0.05 seconds, which lets the looper test
  // compare formatted times as text.
  engine::Player player{engine::PlayerOptions{.virtualClock = true, .fixedDelta = 0.05, .maxFrames = {}}};
  TempDir content;
  std::vector<std::string> trace;
  // Declared after the trace and therefore destroyed before it. A test finds the owner of its
  // newest client at the back.
  std::vector<std::shared_ptr<engine::GameObject>> objects;
};

TEST_F(LuaClientTest, BuildsTheStateStepByStep) {
  LuaClient::SetRegistrationHooks(
      [this](LuaState& s) {
        // Read before lua_getglobal pushes a value, so it shows the stack as Bind found it.
        const int top = s.GetTop();
        lua_getglobal(s.L(), "pb");
        trace.push_back("bind hook: top " + std::to_string(top) + ", pb " + luaL_typename(s.L(), -1));
        lua_pop(s.L(), 1);
        s.SetGlobal("bound", true);
      },
      [this](LuaState& s) { trace.push_back("delegates hook"); });
  auto client = NewClient("client");

  // The order carries the rules: pb is already a table when the hook runs, so the extra libraries
  // open before binding. Both hooks finish before StartState reads the runtime chunk, so scripts
  // started there can use the bound types.
  const std::vector<std::string> expected{
      "InitLoader", "CreateState", "OpenLibs", "OpenExtraLibs", "ClearStack", "Bind",
      "bind hook: top 0, pb table", "delegates hook", "StartState", "read:kvl/runtime", "AttachLooper",
      "OnLoadFinished"};
  EXPECT_EQ(trace, expected);
  ASSERT_NE(client->luaState(), nullptr);
  EXPECT_EQ(client->luaState()->GetTop(), 0);
  EXPECT_EQ(client->luaState()->loader(), client->loader());
  client->luaState()->DoString("assert(bound and UpdateBeat and package.loaded['kvl.runtime'] == kvl.runtime)");
  ASSERT_NE(client->looper(), nullptr);
  EXPECT_EQ(client->looper()->gameObject(), objects[0]);
}

TEST_F(LuaClientTest, HooksRunOncePerStateAndStatesStayApart) {
  // Keyed by state address, so a hook that ran twice for one state would show as 2 and not be
  // mistaken for a run on another state.
  std::map<LuaState*, int> binds, delegates;
  LuaClient::SetRegistrationHooks([&](LuaState& s) { ++binds[&s]; }, [&](LuaState& s) { ++delegates[&s]; });
  auto first = NewClient("first");
  auto second = NewClient("second");

  EXPECT_EQ(binds, (std::map<LuaState*, int>{{first->luaState(), 1}, {second->luaState(), 1}}));
  EXPECT_EQ(delegates, binds);
  // Marks both a global and the event table, because states that shared the table would pass a
  // check on globals alone.
  first->luaState()->DoString("only_here = 1 UpdateBeat.mark = true");
  second->luaState()->DoString("assert(only_here == nil and not UpdateBeat.mark)");
  first->Destroy();
  second->luaState()->DoString("assert(kvl.runtime)");  // untouched by the other's close
}

TEST_F(LuaClientTest, LooperFiresTheFrameEventsAndCollects) {
  auto client = NewClient("client");
  LuaState& state = *client->luaState();
  // Fixed steps are recorded apart because their number need not match the frames: a frame of 0.05
  // seconds holds two and a half steps of 0.02.
  std::vector<std::string> seen, fixed;
  RegisterRecorder(state, "note", &seen);
  RegisterRecorder(state, "note_fixed", &fixed);
  int collects = 0;
  state.AddCollectHook([&](LuaState&) {
    ++collects;
    seen.push_back("collect");
  });
  // The second listener fails on purpose between two working ones, so the third note proves that
  // the event goes on after an error. Level 0 keeps the position out of the message. The third
  // listener is added with an object, which it receives as its first argument.
  state.DoString(R"(
    UpdateBeat:Add(function(dt, unscaled) note(string.format('update %.3f %.3f', dt, unscaled)) end)
    UpdateBeat:Add(function() error('listener failed', 0) end)
    UpdateBeat:Add(function(self) note('update ' .. self.name) end, { name = 'with self' })
    LateUpdateBeat:Add(function() note('late') end)
    FixedUpdateBeat:Add(function(dt) note_fixed(string.format('fixed %.3f', dt)) end)
  )");
  engine::Time::set_fixedDeltaTime(0.02f);
  LogCapture errors(engine::LogType::Error);
  player.RunFrame();
  player.RunFrame();

  const std::vector<std::string> frame{"update 0.050 0.050", "update with self", "late", "collect"};
  std::vector<std::string> twice = frame;
  // Two frames must give the same four entries in the same order, with the collection after the
  // late event each time.
  twice.insert(twice.end(), frame.begin(), frame.end());
  EXPECT_EQ(seen, twice);
  ASSERT_EQ(errors.lines.size(), 2u);
  // Searching backwards from position 0 can match at the start alone, so this tests the beginning
  // of the line and allows more text after it.
  EXPECT_EQ(errors.lines[0].rfind("listener failed", 0), 0u) << errors.lines[0];
  EXPECT_EQ(collects, 2);
  // Needed because the next comparison builds its expected list from fixed.size() and would pass
  // if no fixed step had run.
  ASSERT_FALSE(fixed.empty());
  EXPECT_EQ(fixed, std::vector<std::string>(fixed.size(), "fixed 0.020"));
}

TEST_F(LuaClientTest, DestroyCallsOnApplicationQuitOnceWhicheverComesFirst) {
  const struct {
    const char* how;
    std::function<void(engine::Player&, const std::shared_ptr<engine::GameObject>&)> end;
  } cases[] = {
      {"object destroyed", [](engine::Player&, const auto& object) { engine::Object::Destroy(object); }},
      {"application quit",
       [](engine::Player& p, const auto&) {
         p.Quit();
         p.RunFrame();
       }},
  };
  for (const auto& c : cases) {
    std::vector<std::string> quits;
    auto client = NewClient(c.how);
    RegisterRecorder(*client->luaState(), "note", &quits);
    // select('#', ...) counts nil arguments too, so "quit 0" means that nothing at all was passed.
    client->luaState()->DoString("function OnApplicationQuit(...) note('quit ' .. select('#', ...)) end");
    // Taken while the state is open, so that IsAlive() can show afterwards that closing the state
    // ended the handles scripts or C++ still hold.
    LuaFunction handle = client->luaState()->GetFunction("OnApplicationQuit");

    c.end(player, objects.back());
    EXPECT_EQ(quits, (std::vector<std::string>{"quit 0"})) << c.how;
    EXPECT_EQ(client->luaState(), nullptr) << c.how;
    EXPECT_FALSE(handle.IsAlive()) << c.how;
    // A second Destroy after either ending must not call the script again; the shared pointer
    // keeps the C++ object valid for this call.
    client->Destroy();
    EXPECT_EQ(quits.size(), 1u) << c.how;
  }
}

TEST_F(LuaClientTest, FailingOnApplicationQuitIsLoggedAndTheStateStillCloses) {
  auto client = NewClient("client");
  client->luaState()->DoString("function OnApplicationQuit() error('quit failed', 0) end");
  LuaFunction handle = client->luaState()->GetFunction("OnApplicationQuit");
  LogCapture errors(engine::LogType::Error);
  // The script's error is logged and does not leave Destroy, and the checks below require the
  // state to be closed all the same.
  client->Destroy();
  ASSERT_EQ(errors.lines.size(), 1u);
  EXPECT_EQ(errors.lines[0].rfind("quit failed", 0), 0u);
  EXPECT_EQ(client->luaState(), nullptr);
  EXPECT_FALSE(handle.IsAlive());
}

TEST_F(LuaClientTest, MissingStartChunkEndsTheBuildAtTheStartStep) {
  // Set up before the client because the start failure happens during NewClient, which logs it as
  // an exception and returns normally.
  LogCapture exceptions(engine::LogType::Exception);
  // Searches the empty folder alone, so kvl/runtime cannot be found. The trace then ends with that
  // read: neither AttachLooper nor OnLoadFinished follows.
  auto client = NewClient("client", {content.path()});
  EXPECT_EQ(trace.back(), "read:kvl/runtime");
  ASSERT_EQ(exceptions.lines.size(), 1u);
  EXPECT_NE(exceptions.lines[0].find("module 'kvl.runtime' not found"), std::string::npos) << exceptions.lines[0];
  // The state made in the earlier steps survives the failed start and stays with the client until
  // Destroy.
  ASSERT_NE(client->luaState(), nullptr);
  client->Destroy();
  EXPECT_EQ(client->luaState(), nullptr);
}

TEST_F(LuaClientTest, ScriptMayDestroyItsOwnClient) {
  auto client = NewClient("client");
  LuaState& state = *client->luaState();
  // The raw pointer becomes the closure's first upvalue and owns nothing; the local shared pointer
  // keeps the client alive while the script can call it.
  lua_pushlightuserdata(state.L(), client.get());
  lua_pushcclosure(
      state.L(),
      [](lua_State* L) -> int {
        static_cast<LuaClient*>(lua_touserdata(L, lua_upvalueindex(1)))->Destroy();
        return 0;
      },
      1);
  lua_setglobal(state.L(), "destroy_client");
  std::vector<std::string> seen;
  RegisterRecorder(state, "note", &seen);
  state.DoString("function OnApplicationQuit() note('quit') end");
  state.DoString("UpdateBeat:Add(function() destroy_client() note('after') end)");
  player.RunFrame();
  // "quit" comes first because OnApplicationQuit runs inside destroy_client(). "after" shows that
  // the listener then continues, so the state has to remain usable until the running script
  // returns, though the client has let go of it by the end of the frame.
  EXPECT_EQ(seen, (std::vector<std::string>{"quit", "after"}));
  EXPECT_EQ(client->luaState(), nullptr);
  player.RunFrame();  // the looper finds no state
}

TEST(LuaConstTest, FoldersDefaultFromTheEnginePathsAndDebuggerDirStays) {
  // This test has no fixture, so it resets the shared constants itself, here and again after
  // changing them.
  LuaConst::Reset();
  const std::string res = engine::Application::persistentDataPath() + "/Android/Lua";
  EXPECT_EQ(LuaConst::luaResDir(), res);
  EXPECT_EQ(LuaConst::debuggerDir(), res + "/Debugger");
  EXPECT_EQ(LuaConst::luaDir(), engine::Application::dataPath() + "/Lua");
  EXPECT_EQ(LuaConst::runtimeDir(), engine::Application::dataPath() + "/KvlRuntime/Lua");
  EXPECT_EQ(LuaConst::osDir, "Android");
  EXPECT_TRUE(LuaConst::openLuaSocket && LuaConst::openLuaDebugger);
  // luaResDir() returns a reference that can be assigned. debuggerDir() keeps the path built from
  // the default folder and does not follow the change.
  LuaConst::luaResDir() = "/content/res/lua";
  EXPECT_EQ(LuaConst::debuggerDir(), res + "/Debugger");
  LuaConst::Reset();
  EXPECT_EQ(LuaConst::luaResDir(), res);
}

}  // namespace
}  // namespace kvl::lua::test
