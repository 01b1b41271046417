/*
 * Runs the boot from an install folder on disk to the pre-game Lua state, one player frame at a
 * time. The fixture packs a data.zip, creates a LoginManager and runs frames until its func is
 * alive; the tests then look at the files, the shown text, the Lua globals and the reports caught
 * by a replaced sender. The outcome hangs on Version.php in the resource folder: a matching one
 * starts at once, another one leads to wiping and unpacking, and a logged error deletes it.
 * Config, the reports and the instance lock are static, so they are reset around each test.
 */
#include "HostFixture.h"

#include <gmock/gmock.h>

#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <functional>
#include <mutex>

#include "core/AsyncArgs.h"
#include "host/AssetLoader.h"
#include "core/ZipUtil.h"
#include "host/ContentLayout.h"
#include "host/InstanceLock.h"
#include "host/LoginManager.h"
#include "host/LuaResLoader.h"
#include "host/PrivacyManager.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "platform/lua/LuaState.h"

namespace kvl::test {
namespace {

using engine::Application;
using engine::RuntimePlatform;

const char* kPreGame = R"lua(
calls = 0
function Update() calls = calls + 1 end
function AppearError() appeared = true end
)lua";

class BootTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // The archive is packed with plain Lua text, so decryption has to be off.
    Config::LuaEncrypt = false;
    // The reported texts and their count are static and would otherwise carry over from the test
    // before.
    LoginManager::ResetReportsForTest();
    // Keeps the value of the first form field, which holds the whole report text, in place of
    // sending it.
    LoginManager::reportSender = [this](const std::string&, const engine::WebRequest::Form& form) {
      reports_.push_back(form.at(0).second);
    };
    engine::SceneManager::RegisterScene(2, "Game", [this] { gameSceneLoaded_ = true; });
    // An empty boot scene, so that a reload asked for by the code under test has something to
    // load.
    engine::SceneManager::RegisterScene(1, "Boot", [] {});
    fs::create_directories(Install());
  }
  void TearDown() override {
    // The sender captured this fixture and must be gone before the fixture is.
    LoginManager::reportSender = nullptr;
    InstanceLock::ReleaseForTest();
    HostTest::TearDown();
  }
  fs::path Install() const { return root_ / "install"; }
  fs::path Res() const { return Install() / "res"; }
  fs::path Streaming() const { return Install() / "kvlhost_Data" / "StreamingAssets"; }

  // The packaged first-run archive: a version file, the runtime chunks and the pre-game module.
  void PackageArchive(const std::string& version, const std::string& preGame = kPreGame) {
    // The tree is built in a staging folder first, because its layout inside the archive is the
    // layout that appears under res after unpacking.
    const fs::path staging = root_ / "staging";
    WriteText(staging / "Version.php", version);
    fs::copy(fs::path(KVL_SOURCE_DIR) / "src/platform/lua/chunks", staging / "lua",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // Written after the chunks are copied, so that the copy cannot replace it.
    WriteText(staging / "lua" / "LuaScript" / "BeforeGame" / "PreGamePanel.lua", preGame);
    fs::create_directories(Streaming());
    ZipUtil::PackDirectory(staging.string(), (Streaming() / "data.zip").string());
  }

  // The object stays inactive while the component is added and its text and progress bar are set;
  // activating it then starts the boot with both in place. By the time this returns,
  // Config::channel is already set.
  std::shared_ptr<LoginManager> Boot() {
    auto go = engine::GameObject::Create("LoginManager");
    go->SetActive(false);
    auto login = go->AddComponent<LoginManager>();
    login->mText = engine::GameObject::CreateUI("Text")->AddComponent<engine::Text>();
    login->mProgress = engine::GameObject::CreateUI("Bar")->AddComponent<engine::Image>();
    go->SetActive(true);
    return login;
  }

  // Frames until the pre-game state runs (or the limit).
  void RunUntilPreGame(const std::shared_ptr<LoginManager>& login, int limit = 200) {
    // The short sleep gives real time to work that runs off the main thread, since frames alone
    // could pass faster than an unpack finishes. Reaching the limit is not a failure here: callers
    // check func themselves, and some expect it to stay dead.
    for (int i = 0; i < limit && !login->func.IsAlive(); ++i) {
      player_->RunFrame();
      if (!login->func.IsAlive()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  // Gives -1 when calls is not a number, which no real count can be. The boot must have created
  // its state before this is used.
  double PreGameCalls(const std::shared_ptr<LoginManager>& login) {
    return login->luaState()->GetGlobal("calls").AsNumber(-1);
  }

  std::vector<std::string> reports_;
  bool gameSceneLoaded_ = false;
};

TEST_F(BootTest, FirstRunUnpacksThePackagedArchiveThenRunsThePreGameState) {
  PackageArchive(std::to_string(Config::VersionCode));
  // Before the boot sets ResPath, FirstRun may have no folder to look in, so an empty path is
  // accepted too.
  EXPECT_TRUE(LoginManager::FirstRun() || Config::ResPath.empty());
  auto login = Boot();
  EXPECT_EQ(Config::channel, "google");
  EXPECT_TRUE(LoginManager::FirstRun());
  RunUntilPreGame(login);
  ASSERT_TRUE(login->func.IsAlive());
  // The copy of the archive in the resource folder is removed once its content is unpacked.
  EXPECT_FALSE(fs::exists(Res() / "data.zip"));
  EXPECT_TRUE(fs::exists(Res() / "Version.php"));
  EXPECT_FALSE(LoginManager::FirstRun());
  EXPECT_EQ(login->mProgress->fillAmount(), 1.0f);
  EXPECT_EQ(PreGameCalls(login), 1);  // first called in the frame the state started
  player_->RunFrame();
  EXPECT_EQ(PreGameCalls(login), 2);
  EXPECT_TRUE(engine::GameObject::Find("Singleton"));
}

TEST_F(BootTest, InstalledContentOfThisVersionStartsAtOnce) {
  PackageArchive(std::to_string(Config::VersionCode));
  auto first = Boot();
  RunUntilPreGame(first);
  // The first boot is destroyed before the second begins, so the two do not run side by side.
  engine::Object::DestroyImmediate(first->gameObject());
  auto again = Boot();
  player_->RunFrame();
  ASSERT_TRUE(again->func.IsAlive());
  // One frame is enough because nothing is unpacked, and the count starts again at 1 because the
  // new boot has a new Lua state.
  EXPECT_EQ(PreGameCalls(again), 1);
}

TEST_F(BootTest, AnUpdateWithAnotherVersionWipesTheResourcesAndUnpacksAgain) {
  PackageArchive(std::to_string(Config::VersionCode));
  // 141 differs from the built-in 142, which is what triggers the wipe. ResVersion.php must
  // survive it as a copy in exres, while stale.txt must not.
  WriteText(Res() / "Version.php", "141");
  WriteText(Res() / "ResVersion.php", "77");
  WriteText(Res() / "stale.txt", "x");
  fs::create_directories(Install() / "exres");
  auto login = Boot();
  RunUntilPreGame(login);
  ASSERT_TRUE(login->func.IsAlive());
  EXPECT_FALSE(fs::exists(Res() / "stale.txt"));
  std::ifstream copied(Install() / "exres" / "ResVersion.php");
  std::string text((std::istreambuf_iterator<char>(copied)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "77");
}

TEST_F(BootTest, StallsShowTheirTexts) {
  PackageArchive("999");  // archive of another version
  auto login = Boot();
  RunUntilPreGame(login, 100);
  // A dead func after all 100 frames is the expected result: an archive of another version
  // unpacks, but the pre-game state does not start.
  EXPECT_FALSE(login->func.IsAlive());
  EXPECT_EQ(login->mText->text, "ZIP裡的Version錯誤,需要重新封包zip！！！！");
  EXPECT_FALSE(fs::exists(Res() / "data.zip"));
}

TEST_F(BootTest, AMissingArchiveShowsTheFetchErrorAndReportsIt) {
  engine::Debug::set_muted(true);
  auto login = Boot();
  RunUntilPreGame(login, 50);
  engine::Debug::set_muted(false);
  EXPECT_FALSE(login->func.IsAlive());
  EXPECT_FALSE(login->mText->text.empty());
  ASSERT_EQ(reports_.size(), 1u);
  // Reported with an empty prefix: the resource folder, and its version file, are gone.
  const std::string info = LoginManager::GetMachineInfo();
  // rfind with position 0 matches at the very start or not at all, so comparing with 0 is a
  // starts-with test. The text after the path is left open.
  EXPECT_EQ(reports_[0].rfind(info + Config::StreamingAssetsPath + "data.zip\n", 0), 0u) << reports_[0];
}

TEST_F(BootTest, EditorWithoutBundlesGoesStraightToTheGameScene) {
  // No archive is packed: in the editor with UseAssetBundle at its default of false, the boot goes
  // to the game scene and creates no Lua state.
  Application::set_platform(RuntimePlatform::WindowsEditor);
  auto login = Boot();
  player_->RunFrame();
  player_->RunFrame();
  EXPECT_TRUE(gameSceneLoaded_);
  EXPECT_EQ(login->luaState(), nullptr);
}

TEST_F(BootTest, ProgressTextHasTwoDecimals) {
  // The progress is shown as a percentage whose whole part disappears when it is zero: 0.005
  // becomes .50% and 0 becomes .00%.
  const std::pair<double, const char*> cases[] = {
      {0.1234, "正在初始化(12.34%)"}, {0.005, "正在初始化(.50%)"}, {0, "正在初始化(.00%)"}, {1, "正在初始化(100.00%)"}};
  PackageArchive(std::to_string(Config::VersionCode));
  auto login = Boot();
  // The boot is finished first, so the text seen below comes from the arguments set here and not
  // from the unpacking.
  RunUntilPreGame(login);
  for (const auto& [progress, text] : cases) {
    auto args = std::make_shared<AsyncArgs>();
    args->progress = progress;
    login->mAssetsAsyncArgs = args;
    player_->RunFrame();
    EXPECT_EQ(login->mText->text, text) << progress;
  }
}

// Starts each test from a finished boot with a live pre-game state and no reports yet.
class BootReports : public BootTest {
 protected:
  void SetUp() override {
    BootTest::SetUp();
    // Muting silences the output but not the log hooks, so the boot still sees and reports the
    // errors.
    engine::Debug::set_muted(true);
    PackageArchive(std::to_string(Config::VersionCode));
    login_ = Boot();
    RunUntilPreGame(login_);
    // A failed ASSERT in SetUp keeps the test body from running, so the tests may use luaState()
    // without checking it.
    ASSERT_TRUE(login_->func.IsAlive());
  }
  void TearDown() override {
    engine::Debug::set_muted(false);
    BootTest::TearDown();
  }
  std::shared_ptr<LoginManager> login_;
};

TEST_F(BootReports, ErrorLinesInvalidateTheContentAndAreReportedOnce) {
  engine::Debug::LogError("boom");
  EXPECT_FALSE(fs::exists(Res() / "Version.php"));
  // AsNumber falls back to its default for a value that is not a number, so true gives 0 here.
  EXPECT_EQ(login_->luaState()->GetGlobal("appeared").AsNumber(0), 0);  // a boolean: checked below
  EXPECT_TRUE(login_->luaState()->GetGlobal("appeared").Is<bool>());
  ASSERT_EQ(reports_.size(), 1u);
  const std::string info = LoginManager::GetMachineInfo();
  EXPECT_EQ(reports_[0].rfind(info + "Delete Version.php | appearErrorFunc.Call() | boom\n", 0), 0u) << reports_[0];
  engine::Debug::LogError("boom");  // the same text, and no version file any more: nothing new
  engine::Debug::LogWarning("just a warning");
  EXPECT_EQ(reports_.size(), 2u);  // "boom" without the prefix is a new text
  // The reports stop at 5 while the count goes on: two for "boom" and ten distinct errors make 12,
  // with the warning left out.
  for (int i = 0; i < 10; ++i) engine::Debug::LogError("distinct " + std::to_string(i));
  EXPECT_EQ(reports_.size(), 5u);
  EXPECT_EQ(LoginManager::count(), 12);
}

TEST_F(BootReports, WithoutAppearErrorTheBootSceneReloads) {
  // Without this function the hook falls back to loading scene 1, the empty boot scene registered
  // in SetUp.
  login_->luaState()->DoString("AppearError = nil");
  engine::Debug::LogError("bad");
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find("Delete Version.php | LoadSceneAsync(1) | bad"), std::string::npos);
}

// An asynchronous pack that fails (as one started by the pre-game scripts) logs its error on
// the archive worker; the boot's hook takes it on the main thread at the next frame.
TEST_F(BootReports, AWorkersErrorLineReachesTheHookOnTheMainThread) {
  // The hook below runs on the worker that logs, so the flag it shares with this thread needs the
  // lock.
  std::mutex m;
  std::condition_variable cv;
  bool logged = false;
  const engine::HookId watch = engine::Debug::AddLogHook([&](const std::string& message, const std::string&, engine::LogType) {
    // Other lines may pass through the hook as well; only the awaited one may set the flag.
    if (message.find("file to pack is not found!") == std::string::npos) return;
    std::lock_guard lock(m);
    logged = true;
    cv.notify_all();
  });
  ZipUtil::PackFileAsync((root_ / "missing.txt").string(), (root_ / "out.zip").string());
  {
    std::unique_lock lock(m);
    // The predicate covers a line that was logged before the wait began, which a bare wait would
    // miss.
    cv.wait(lock, [&] { return logged; });
  }
  // The hook refers to locals of this test, so it has to be removed before they go out of scope.
  engine::Debug::RemoveLogHook(watch);
  EXPECT_TRUE(fs::exists(Res() / "Version.php"));  // not handled on the worker
  EXPECT_TRUE(reports_.empty());
  // This frame hands the waiting line to the boot's hook, and the deletion, the script call and
  // the report all follow from it.
  player_->RunFrame();
  EXPECT_FALSE(fs::exists(Res() / "Version.php"));
  EXPECT_TRUE(login_->luaState()->GetGlobal("appeared").Is<bool>());
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find("Delete Version.php | appearErrorFunc.Call() | file to pack is not found!"), std::string::npos)
      << reports_[0];
}

// A bundle not downloaded yet is an ordinary miss: a warning, the loader's error, and the
// installed content stays as it is, this boot and the next.
TEST_F(BootReports, AMissingBundleLeavesTheInstalledContentWhole) {
  std::vector<std::pair<engine::LogType, std::string>> lines;
  const engine::HookId watch = engine::Debug::AddMainThreadLogHook(
      [&](const std::string& m, const std::string&, engine::LogType t) { lines.emplace_back(t, m); });
  AssetLoader loader;
  loader.LoadAsync("ui/not_downloaded", std::nullopt, true, false);
  // assets() is called on every frame and its result dropped, since the point is to let the loader
  // move on until it sets its error. Ten frames bound the loop if it does not.
  for (int i = 0; i < 10 && !loader.error; ++i) {
    player_->RunFrame();
    loader.assets();
  }
  engine::Debug::RemoveLogHook(watch);
  EXPECT_EQ(loader.error, "assetBundleCreateRequest isDone, no  assetBundle!");
  // Exactly one line and of warning type: an error line here would have deleted Version.php and
  // forced an unpack at the next boot.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].first, engine::LogType::Warning);
  EXPECT_NE(lines[0].second.find("ui/not_downloaded"), std::string::npos) << lines[0].second;
  EXPECT_TRUE(reports_.empty());
  EXPECT_TRUE(fs::exists(Res() / "Version.php"));
  engine::Object::DestroyImmediate(login_->gameObject());
  auto again = Boot();
  player_->RunFrame();
  EXPECT_TRUE(again->func.IsAlive());  // started from the installed content, no unpack
  EXPECT_TRUE(fs::exists(Res() / "lua" / "LuaScript" / "BeforeGame" / "PreGamePanel.lua"));
}

// What `read` throws, run in a child process as an unprivileged user when this is root
// (root reads anything); "" when it throws nothing.
std::string FailureAsUnprivileged(const std::function<void()>& read) {
  // The child sends the exception text back through this pipe, because memory it changes after the
  // fork is not seen by the parent.
  int out[2];
  if (::pipe(out) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    std::string failure;
    // The group is changed first, since a process that has given up its root user may no longer
    // change its group. If either step fails, read is skipped and this text comes back instead of
    // a misleading result.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) failure = "cannot drop privileges";
    try {
      if (failure.empty()) read();
    } catch (const std::exception& e) {
      failure = e.what();
    }
    // Leaving through _exit skips the destructors and exit handlers of the test program, which
    // belong to the parent.
    if (::write(out[1], failure.data(), failure.size()) < 0) ::_exit(1);
    ::_exit(0);
  }
  ::close(out[1]);
  std::string failure;
  char buf[512];
  // Reading ends when no write end is open any more, so the parent had to close its own first. It
  // reads before waiting for the child, so a long text cannot block the child on a full pipe.
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) failure.append(buf, static_cast<size_t>(n));
  ::close(out[0]);
  ::waitpid(pid, nullptr, 0);
  return failure;
}

// An unreadable version file or chunk names itself and the system's reason; a missing one
// says it is missing.
TEST_F(BootTest, UnreadableFilesNameTheFileAndTheReason) {
  const fs::path lua = root_ / "lua";
  WriteText(Res() / "Version.php", "142");
  WriteText(lua / "LuaScript" / "start.lua", "return 1");
  // The loader resolves "LuaScript/start" against this folder and adds the .lua ending.
  lua::LuaConst::luaResDir() = lua.string();
  // Each folder on the way is opened to other users, so the child can reach the files and the
  // refusal comes from the file itself.
  for (const fs::path& p : {root_, Install(), Res(), lua, lua / "LuaScript"})
    fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                           fs::perms::others_exec);
  // With all permissions gone the files still exist, which separates "Permission denied" from the
  // missing cases.
  for (const fs::path& p : {Res() / "Version.php", lua / "LuaScript" / "start.lua"})
    fs::permissions(p, fs::perms::none);
  struct Case {
    const char* name;
    std::function<void()> read;
    std::string failure;
  } cases[] = {
      {"unreadable version", [&] { ReadBootText((Res() / "Version.php").string()); },
       "Cannot read \"" + (Res() / "Version.php").string() + "\": Permission denied"},
      {"missing version", [&] { ReadBootText((Res() / "none.php").string()); },
       "Could not find file \"" + (Res() / "none.php").string() + "\""},
      {"unreadable chunk", [] { LuaResLoader().ReadFile("LuaScript/start"); },
       "Cannot read chunk " + (lua / "LuaScript" / "start.lua").string() + ": Permission denied"},
      {"missing chunk", [] { LuaResLoader().ReadFile("LuaScript/none"); },
       "File Not Exists!path:" + (lua / "LuaScript" / "none.lua").string()},
  };
  for (const Case& c : cases) EXPECT_EQ(FailureAsUnprivileged(c.read), c.failure) << c.name;
  // Permissions are given back so that later steps can read the files again.
  for (const fs::path& p : {Res() / "Version.php", lua / "LuaScript" / "start.lua"})
    fs::permissions(p, fs::perms::owner_all);
}

// A resource folder the boot cannot make (a file lies in its place) stalls with the reason.
TEST_F(BootTest, AResourceFolderThatCannotBeMadeShowsWhy) {
  PackageArchive(std::to_string(Config::VersionCode));
  // A plain file takes the path of the folder, so creating the folder has to fail.
  WriteText(Res(), "not a folder");
  engine::Debug::set_muted(true);
  auto login = Boot();
  RunUntilPreGame(login, 5);
  engine::Debug::set_muted(false);
  EXPECT_FALSE(login->func.IsAlive());
  // Checked up to the colon; the system's reason follows it and its wording is left open.
  EXPECT_EQ(login->mText->text.rfind("Cannot prepare the resource folder " + Res().string() + "/: ", 0), 0u)
      << login->mText->text;
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find(login->mText->text), std::string::npos);
}

TEST_F(BootTest, MachineInfoIsBuiltOnceAndReportsItsOwnFailure) {
  const std::string info = LoginManager::GetMachineInfo();
  EXPECT_EQ(info.rfind("Version:" + std::to_string(Config::VersionCode) + "\nResVersion:0\nPlatform:_main\ndeviceName:", 0), 0u);
  // Present on any machine: one without a system identifier gets one kept in the persistent folder.
  EXPECT_THAT(info, ::testing::ContainsRegex("\ndeviceUniqueIdentifier:[0-9a-f]{32}\n")) << info;
  // The telephony identifier exists only on the phone: off it the building stops there.
  EXPECT_NE(info.find("\n-------------------------\nMachineInfo Error:"), std::string::npos) << info;
  // The text was built by the first call and kept, so a setting changed afterwards must not show
  // in it.
  Config::ResVersionCode = 9;
  EXPECT_EQ(LoginManager::GetMachineInfo(), info);
}

TEST_F(BootTest, PrivacyGate) {
  struct Case { RuntimePlatform platform; const char* lan; bool fileThere; bool shown; };
  // The panel is shown for one combination: Android, Zh_cn and no privacy file yet. Each of the
  // other rows changes one of these conditions.
  const Case cases[] = {
      {RuntimePlatform::Android, "Zh_tw", false, false},
      {RuntimePlatform::Android, "Zh_cn", false, true},
      {RuntimePlatform::Android, "Zh_cn", true, false},
      {RuntimePlatform::WindowsPlayer, "Zh_cn", false, false},
  };
  for (const Case& c : cases) {
    player_->RunFrame();  // the previous case's boot-scene load completes first
    Application::set_platform(c.platform);
    Config::Lan = c.lan;
    // The row that shows the panel leaves a file behind through IntoGame, so it is removed before
    // a row decides whether to write one.
    fs::remove(PrivacyManager::PrivacyFile());
    if (c.fileThere) WriteText(PrivacyManager::PrivacyFile(), "1");
    int inits = 0;
    // The callback refers to a counter that lives for one pass, so it is replaced in each row and
    // cleared after the loop.
    PrivacyManager::initChannel = [&] { ++inits; };
    auto panel = engine::GameObject::CreateUI("Panel");
    auto go = engine::GameObject::Create("PrivacyManager");
    // Kept inactive until the panel is assigned, for the same reason as in Boot.
    go->SetActive(false);
    auto privacy = go->AddComponent<PrivacyManager>();
    privacy->privacyPanel = panel;
    go->SetActive(true);
    player_->RunFrame();
    EXPECT_TRUE(privacy->started());
    // Hiding is done by scaling the panel to 0, not by deactivating it.
    EXPECT_EQ(panel->transform().localScale().x, c.shown ? 1.0f : 0.0f) << c.lan;
    // Without the panel the channel is initialised during start-up; with it, that waits until
    // IntoGame, which also writes the "1" that skips the panel next time.
    EXPECT_EQ(inits, c.shown ? 0 : 1);
    if (c.shown) {
      privacy->IntoGame();
      std::ifstream in(PrivacyManager::PrivacyFile());
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(text, "1");
      EXPECT_EQ(inits, 1);
    }
    engine::Object::DestroyImmediate(go);
    engine::Object::DestroyImmediate(panel);
  }
  PrivacyManager::initChannel = nullptr;
  EXPECT_EQ(engine::Application::targetFrameRate(), 30);
}

}  // namespace
}  // namespace kvl::test
