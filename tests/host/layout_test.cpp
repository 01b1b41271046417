/*
 * Checks which folders and download URLs ContentLayout::Apply writes into Config for a platform,
 * and how InstanceLock gives each running desktop copy folders of its own. The tests set static
 * inputs (platform, bundle and extra-resource switches, tester files on disk), call Apply and read
 * the static Config fields back. On the Windows player Apply also takes an instance slot, so the
 * fixture gives it back after each test. The two lock tests occupy slots with flock, one through
 * extra descriptors in this process and one through a forked child.
 */
#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include "support/CaseName.h"
#include "HostFixture.h"
#include "host/ContentLayout.h"
#include "host/InstanceLock.h"

namespace kvl::test {
namespace {

using engine::Application;
using engine::RuntimePlatform;

class LayoutTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    fs::create_directories(I());
  }
  void TearDown() override {
    // The held slot is process-wide and a second Apply keeps it, so without this release it would
    // carry over into the next test, where the lock tests expect to begin at slot 0.
    InstanceLock::ReleaseForTest();
    HostTest::TearDown();
  }
  // P(), D() and I() are the values behind {P}, {D} and {I} in the table. D() lies inside I(), and
  // all three follow root_, so the expected paths move with the temporary folder.
  std::string P() const { return (root_ / "persistent").string(); }
  std::string D() const { return (root_ / "install" / "kvlhost_Data").string(); }
  std::string I() const { return (root_ / "install").string(); }
};

struct LayoutCase {
  const char* name;
  RuntimePlatform platform;
  // False appears only in editor rows, where resources then come from the project folder
  // Assets/Res/ instead of {F}GameInfo/res/.
  bool bundles;
  // True puts the extra resources beside res, as in {P}/exres/, and false puts them inside it, as
  // in {P}/res/exres/. With bundles off in the editor both settings give Assets/Res/ExRes/.
  bool useExRes;
  // Expected values; {P} {D} {I} {F} (current folder) are substituted.
  const char* res;
  const char* exres;
  const char* data;
  const char* streaming;
  const char* streamingEx;
  const char* resUrl;
  const char* exResUrl;
  const char* zipUrl;
};

// Rows come in pairs that differ in useExRes. The writable base depends on the platform: {P} on
// the phones, {I} on the Windows player, {F}GameInfo in the editors. The data folder stays under
// GameInfo even when bundles are off, and the iPhone is the one platform whose extra-resource URL
// ends in exres/.
const LayoutCase kLayouts[] = {
    {"android", RuntimePlatform::Android, true, true, "{P}/res/", "{P}/exres/", "{P}/data/",
     "jar:file://{D}!/assets/", "", "{AB}ab/Kvl2018.4.23/Android_v2/",
     "{OS}KVLExRes/Release2018.4.23TW/Android_v2/", "{OS}ResVersion/Kvl2018.4.23/Android_v2/"},
    {"android_noexres", RuntimePlatform::Android, true, false, "{P}/res/", "{P}/res/exres/", "{P}/data/",
     "jar:file://{D}!/assets/", "jar:file://{D}!/assets/exres/", "{AB}ab/Kvl2018.4.23/Android_v2/",
     "{OS}KVLExRes/Release2018.4.23TW/Android_v2/", "{OS}ResVersion/Kvl2018.4.23/Android_v2/"},
    {"iphone", RuntimePlatform::IPhonePlayer, true, true, "{P}/res/", "{P}/exres/", "{P}/data/",
     "{D}/Raw/", "", "{AB}ab/Kvl2018.4.23/IOS_v2/", "{OS}KVLExRes/Release2018.4.23TW/IOS_v2/exres/",
     "{OS}ResVersion/Kvl2018.4.23/IOS_v2/"},
    {"iphone_noexres", RuntimePlatform::IPhonePlayer, true, false, "{P}/res/", "{P}/res/exres/",
     "{P}/data/", "{D}/Raw/", "{D}/Raw/exres/", "{AB}ab/Kvl2018.4.23/IOS_v2/",
     "{OS}KVLExRes/Release2018.4.23TW/IOS_v2/exres/", "{OS}ResVersion/Kvl2018.4.23/IOS_v2/"},
    {"desktop", RuntimePlatform::WindowsPlayer, true, true, "{I}/res/", "{I}/exres/", "{I}/data/",
     "{D}/StreamingAssets/", "", "{AB}ab/Kvl2018.4.23/Window_v2/",
     "{OS}KVLExRes/Release2018.4.23TW/Window_v2/", "{OS}ResVersion/Kvl2018.4.23/Window_v2/"},
    {"desktop_noexres", RuntimePlatform::WindowsPlayer, true, false, "{I}/res/", "{I}/res/exres/",
     "{I}/data/", "{D}/StreamingAssets/", "{D}/StreamingAssets/exres/", "{AB}ab/Kvl2018.4.23/Window_v2/",
     "{OS}KVLExRes/Release2018.4.23TW/Window_v2/", "{OS}ResVersion/Kvl2018.4.23/Window_v2/"},
    {"editor_bundles", RuntimePlatform::WindowsEditor, true, true, "{F}GameInfo/res/", "{F}GameInfo/exres/",
     "{F}GameInfo/data/", "{D}/StreamingAssets/", "", "{AB}ab/Kvl2018.4.23/Window_v2/", "", ""},
    {"editor_bundles_noexres", RuntimePlatform::OSXEditor, true, false, "{F}GameInfo/res/",
     "{F}GameInfo/res/exres/", "{F}GameInfo/data/", "{D}/StreamingAssets/", "{D}/StreamingAssets/exres/",
     "{AB}ab/Kvl2018.4.23/Window_v2/", "", ""},
    {"editor_plain", RuntimePlatform::WindowsEditor, false, true, "Assets/Res/", "Assets/Res/ExRes/",
     "{F}GameInfo/data/", "{D}/StreamingAssets/", "", "{AB}ab/Kvl2018.4.23/Window_v2/", "", ""},
    {"editor_plain_noexres", RuntimePlatform::OSXEditor, false, false, "Assets/Res/", "Assets/Res/ExRes/",
     "{F}GameInfo/data/", "{D}/StreamingAssets/", "{D}/StreamingAssets/exres/",
     "{AB}ab/Kvl2018.4.23/Window_v2/", "", ""},
};

class LayoutTable : public LayoutTest, public ::testing::WithParamInterface<LayoutCase> {
 protected:
  // Works on its own copy of the pattern, which sub edits in place. For example "{D}/Raw/" becomes
  // root_ followed by /install/kvlhost_Data/Raw/.
  std::string Expand(std::string s) const {
    auto sub = [&](const std::string& key, const std::string& value) {
      // The search resumes behind the inserted text, so a value that happened to contain its own
      // key could not loop forever.
      for (size_t at = s.find(key); at != std::string::npos; at = s.find(key, at + value.size()))
        s.replace(at, key.size(), value);
    };
    sub("{P}", P());
    sub("{D}", D());
    sub("{I}", I());
    // current_path() comes without a trailing slash, while the table writes {F}GameInfo with no
    // separator, so the slash is added here.
    sub("{F}", fs::current_path().string() + "/");
    sub("{AB}", ServerRoots::AssetBundle());
    sub("{OS}", ServerRoots::ObjectStorage());
    return s;
  }
};

TEST_P(LayoutTable, Folders) {
  const LayoutCase& c = GetParam();
  // Apply reads these static switches, so all three must be set before it runs; a value left from
  // an earlier row would otherwise decide the result.
  Application::set_platform(c.platform);
  Config::set_UseAssetBundle(c.bundles);
  Config::UseExRes = c.useExRes;
  ContentLayout::Apply();
  EXPECT_EQ(Config::ResPath, Expand(c.res));
  EXPECT_EQ(Config::ExResPath, Expand(c.exres));
  EXPECT_EQ(Config::DataPath, Expand(c.data));
  EXPECT_EQ(Config::StreamingAssetsPath, Expand(c.streaming));
  EXPECT_EQ(Config::StreamingExAssetsPath, Expand(c.streamingEx));
  EXPECT_EQ(Config::ResUrl, Expand(c.resUrl));
  EXPECT_EQ(Config::ExResUrl, Expand(c.exResUrl));
  EXPECT_EQ(Config::VersionZipUrl, Expand(c.zipUrl));
  // ResPath ends in a slash, so "lua" is appended directly: the android row gives {P}/res/lua.
  EXPECT_EQ(lua::LuaConst::luaResDir(), Config::ResPath + "lua");
  const bool editor = c.platform == RuntimePlatform::WindowsEditor || c.platform == RuntimePlatform::OSXEditor;
  EXPECT_EQ(lua::LuaConst::openLuaDebugger, editor);
}

// GoogleTest needs these names to be unique and made of letters, digits and underscores, so a new
// row's name must follow that too.
INSTANTIATE_TEST_SUITE_P(Host, LayoutTable, ::testing::ValuesIn(kLayouts),
                         [](const auto& tp) { return std::string(tp.param.name); });

// Tester files: "beta" selects the beta bases only when its whole text is "1".
struct TesterCase {
  RuntimePlatform platform;
  // Decides the bases only when there is no beta file: off selects the beta bases, on the release
  // ones. A file overrides it, so text "0" with encryption off still gives release.
  bool luaEncrypt;
  const char* beta;  // null: no file
  // The whole text becomes Config::Lan unchanged, so "en\n" keeps its newline. Null writes no
  // file, and Lan is then Zh_tw.
  const char* lan;
  bool localNet;
  const char* expectLan;
};

class TesterFiles : public LayoutTest, public ::testing::WithParamInterface<TesterCase> {};

TEST_P(TesterFiles, BetaAndLan) {
  const TesterCase& c = GetParam();
  Application::set_platform(c.platform);
  Config::LuaEncrypt = c.luaEncrypt;
  // Has to be the folder that Apply will use as DataPath for this platform, or the tester files
  // would not be found.
  const std::string data = c.platform == RuntimePlatform::WindowsPlayer ? I() + "/data/" : P() + "/data/";
  if (c.beta) WriteText(data + "beta", c.beta);
  if (c.lan) WriteText(data + "Lan", c.lan);
  ContentLayout::Apply();
  EXPECT_EQ(Config::LocalNet, c.localNet);
  EXPECT_EQ(Config::Lan, c.expectLan);
  // The closing slash keeps the two apart: "ab/Kvl2018.4.23/" does not occur inside
  // "ab/Kvl2018.4.23-Beta/", so a beta URL cannot pass as a release one.
  const std::string want = c.localNet ? "ab/Kvl2018.4.23-Beta/" : "ab/Kvl2018.4.23/";
  EXPECT_NE(Config::ResUrl.find(want), std::string::npos) << Config::ResUrl;
  if (c.localNet) {
    EXPECT_NE(Config::ExResUrl.find("KVLExRes/Beta2018.4.23TW/"), std::string::npos);
    EXPECT_NE(Config::VersionZipUrl.find("ResVersion/Kvl2018.4.23-Beta/"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Host, TesterFiles, ::testing::Values(
    TesterCase{RuntimePlatform::Android, true, nullptr, nullptr, false, "Zh_tw"},
    TesterCase{RuntimePlatform::Android, true, "1", "Zh_cn", true, "Zh_cn"},
    TesterCase{RuntimePlatform::IPhonePlayer, true, "1\n", "en\n", false, "en\n"},
    TesterCase{RuntimePlatform::WindowsPlayer, false, nullptr, nullptr, true, "Zh_tw"},
    TesterCase{RuntimePlatform::WindowsPlayer, false, "0", nullptr, false, "Zh_tw"},
    TesterCase{RuntimePlatform::WindowsPlayer, true, "1", nullptr, true, "Zh_tw"}),
    [](const auto& tp) {
      const TesterCase& c = tp.param;
      // Joins all four inputs so that rows on the same platform get different names. The first row
      // becomes Android_NoBeta_NoLan_Scrambled.
      std::string name = c.platform == RuntimePlatform::Android        ? "Android"
                         : c.platform == RuntimePlatform::IPhonePlayer ? "IPhone"
                                                                       : "Desktop";
      name += c.beta ? "_Beta_" + kvl::test::CaseName(c.beta) : std::string("_NoBeta");
      name += c.lan ? "_Lan_" + kvl::test::CaseName(c.lan) : std::string("_NoLan");
      return name + (c.luaEncrypt ? "_Scrambled" : "_Plain");
    });

TEST_F(LayoutTest, UnknownPlatformStopsTheBoot) {
  for (RuntimePlatform p : {RuntimePlatform::LinuxPlayer, RuntimePlatform::LinuxEditor, RuntimePlatform::OSXPlayer}) {
    Application::set_platform(p);
    try {
      ContentLayout::Apply();
      // Records a failure without leaving the function, so the remaining platforms are still
      // tried.
      ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "未配置平台！");
    }
  }
}

// Holds slot `k` of `install` from a separate open file description, as another process would.
int HoldSlot(const std::string& install, int k) {
  fs::create_directories(install);
  // flock ties a lock to the open file description, so this second open conflicts with
  // InstanceLock even inside one process. O_CREAT covers a slot whose file does not exist yet.
  int fd = ::open((install + "/_Temp" + std::to_string(k)).c_str(), O_RDWR | O_CREAT, 0644);
  EXPECT_GE(fd, 0);
  // LOCK_NB makes a slot that is already taken fail here instead of hanging the test. The caller
  // owns the returned descriptor, and closing it frees the slot.
  EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  return fd;
}

// Slots run from 0 to 9 and the first free one wins. Slot 0 uses the plain res folder, and a later
// slot uses a number one lower than its own, so slot 3 gives res2.
TEST_F(LayoutTest, InstanceLockSlots) {
  Application::set_platform(RuntimePlatform::WindowsPlayer);
  fs::create_directories(I());
  ContentLayout::Apply();
  EXPECT_EQ(InstanceLock::HeldSlot(), 0);
  EXPECT_EQ(Config::ResPath, I() + "/res/");
  // A second boot in the same process keeps its lock and the default folder.
  ContentLayout::Apply();
  EXPECT_EQ(Config::ResPath, I() + "/res/");
  // Slot 0 must be free again before HoldSlot asks for it, since the non-blocking lock would fail.
  InstanceLock::ReleaseForTest();

  std::vector<int> held;
  for (int k = 0; k < 3; ++k) held.push_back(HoldSlot(I(), k));
  ContentLayout::Apply();
  EXPECT_EQ(InstanceLock::HeldSlot(), 3);
  EXPECT_EQ(Config::ResPath, I() + "/res2/");
  InstanceLock::ReleaseForTest();
  // Takes slots 3 to 9 as well, so all ten are occupied and the next Apply finds none.
  for (int k = 3; k < 10; ++k) held.push_back(HoldSlot(I(), k));
  ContentLayout::Apply();
  // With no slot left the boot still goes on: HeldSlot reports -1 and the folder becomes res9.
  EXPECT_EQ(InstanceLock::HeldSlot(), -1);
  EXPECT_EQ(Config::ResPath, I() + "/res9/");
  for (int fd : held) ::close(fd);
}

TEST_F(LayoutTest, TwoProcessesTakeSeparateSlots) {
  Application::set_platform(RuntimePlatform::WindowsPlayer);
  fs::create_directories(I());
  // The parent takes slot 0 before the fork, so the child is bound to find it occupied and the
  // outcome does not depend on timing.
  ContentLayout::Apply();
  ASSERT_EQ(InstanceLock::HeldSlot(), 0);
  int pipefd[2];
  ASSERT_EQ(::pipe(pipefd), 0);
  pid_t child = ::fork();
  if (child == 0) {
    // The child inherits a copy of the static lock state, and with it Apply would keep slot 0 as a
    // second boot does. An explicit unlock through the inherited descriptor would free the
    // parent's lock too, because fork shares the open file description.
    InstanceLock::ForgetForTest();  // a new process holds nothing yet
    ContentLayout::Apply();
    // A failed expectation in the child would not reach the parent's test result, so the child
    // sends slot and folder as text, and _exit then skips the parent's test clean-up code.
    std::string report = std::to_string(InstanceLock::HeldSlot()) + " " + Config::ResPath;
    (void)!::write(pipefd[1], report.data(), report.size());
    ::_exit(0);
  }
  ::close(pipefd[1]);
  char buf[4096];
  // Blocks until the child writes or ends. The parent has closed its own write end, so a child
  // that dies early gives 0 bytes here instead of a hang, and ASSERT_GT reports it.
  ssize_t n = ::read(pipefd[0], buf, sizeof buf);
  ::close(pipefd[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), "1 " + I() + "/res0/");
  EXPECT_EQ(Config::ResPath, I() + "/res/");
}

}  // namespace
}  // namespace kvl::test
