#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "core/GameUtil.h"
#include "platform/base/Device.h"
#include "platform/base/Process.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/Android.h"
#include "support/TempDir.h"

namespace kvl {
namespace {

namespace fs = std::filesystem;
using engine::Application;
using engine::RuntimePlatform;
using sdk::FakeAndroid;
using sdk::JavaAnswer;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A fresh engine and Android side, on the Android persona unless a test switches.
class GameUtilDevice : public ::testing::Test {
 protected:
  GameUtilDevice() : player_(engine::PlayerOptions{.virtualClock = true}) {
    FakeAndroid::Reset();
    Application::set_platform(RuntimePlatform::Android);
  }
  ~GameUtilDevice() override { FakeAndroid::Reset(); }

  engine::Player player_;
};

const RuntimePlatform kNotAndroid[] = {RuntimePlatform::WindowsPlayer, RuntimePlatform::IPhonePlayer,
                                       RuntimePlatform::WindowsEditor, RuntimePlatform::OSXEditor,
                                       RuntimePlatform::LinuxPlayer};

JavaAnswer Refused() { return JavaAnswer::Throw("java.lang.SecurityException", "no permission"); }

TEST_F(GameUtilDevice, DeviceUidTriesBothSlotsThenMeid) {
  struct Case {
    const char* name;
    std::optional<JavaAnswer> slot0, slot1, meid;  // unset: the default refusal
    bool telephony;
    std::optional<std::string> uid;
  } cases[] = {
      {"first slot", JavaAnswer::Text("IMEI-0"), JavaAnswer::Text("IMEI-1"), JavaAnswer::Text("M"), true, "IMEI-0"},
      {"first slot refused", Refused(), JavaAnswer::Text("IMEI-1"), {}, true, "IMEI-1"},
      {"first slot null", JavaAnswer::Null(), JavaAnswer::Text("IMEI-1"), {}, true, "IMEI-1"},
      {"no such method", JavaAnswer::Throw("java.lang.NoSuchMethodError"), JavaAnswer::Null(), JavaAnswer::Text("M"),
       true, "M"},
      {"meid null", JavaAnswer::Null(), JavaAnswer::Null(), JavaAnswer::Null(), true, std::nullopt},
      {"all refused", {}, {}, {}, true, std::nullopt},
      {"empty text counts", JavaAnswer::Text(""), JavaAnswer::Text("IMEI-1"), {}, true, ""},
      {"no telephony", JavaAnswer::Text("IMEI-0"), {}, {}, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeAndroid::Reset();
    if (c.slot0) FakeAndroid::set_imei(0, *c.slot0);
    if (c.slot1) FakeAndroid::set_imei(1, *c.slot1);
    if (c.meid) FakeAndroid::set_meid(*c.meid);
    FakeAndroid::set_hasTelephony(c.telephony);
    EXPECT_EQ(GameUtil::GetetDeviceUID(), c.uid);
  }
}

TEST_F(GameUtilDevice, DeviceUidAsksInOrderAndStopsAtTheFirstText) {
  FakeAndroid::set_imei(1, JavaAnswer::Text("IMEI-1"));
  GameUtil::GetetDeviceUID();
  EXPECT_THAT(FakeAndroid::calls(), ElementsAre("getSystemService(phone)", "getImei(0)", "getImei(1)"));
  FakeAndroid::clearCalls();
  FakeAndroid::set_imei(1, Refused());
  GameUtil::GetetDeviceUID();
  EXPECT_THAT(FakeAndroid::calls(), ElementsAre("getSystemService(phone)", "getImei(0)", "getImei(1)", "getMeid()"));
}

TEST_F(GameUtilDevice, AndroidOnlyCallsFailOffAndroidButHavePackageAnswersFalse) {
  FakeAndroid::set_installedPackages({"com.example.game"});
  for (RuntimePlatform p : kNotAndroid) {
    SCOPED_TRACE(engine::RuntimePlatformName(p));
    Application::set_platform(p);
    EXPECT_THROW(GameUtil::GetetDeviceUID(), sdk::AndroidBridgeError);
    EXPECT_THROW(GameUtil::GetCurrentActivity(), sdk::AndroidBridgeError);
    EXPECT_THROW(GameUtil::installApk("/sdcard/a.apk"), sdk::AndroidBridgeError);
    EXPECT_FALSE(GameUtil::HavePackage("com.example.game"));
  }
  EXPECT_TRUE(FakeAndroid::calls().empty());
}

TEST_F(GameUtilDevice, HavePackageComparesWholeNamesCaseSensitively) {
  FakeAndroid::set_installedPackages({"com.example.a", "com.Example.game", "com.example.game"});
  struct Case {
    const char* name;
    bool installed;
  } cases[] = {
      {"com.example.game", true}, {"com.example.a", true}, {"com.example.gam", false},
      {"COM.EXAMPLE.GAME", false}, {"", false},            {"com.example.game ", false},
  };
  for (const Case& c : cases) EXPECT_EQ(GameUtil::HavePackage(c.name), c.installed) << c.name;
  FakeAndroid::set_installedPackages({});
  EXPECT_FALSE(GameUtil::HavePackage("com.example.a"));
  EXPECT_EQ(FakeAndroid::calls().front(), "getPackageManager()");
}

TEST_F(GameUtilDevice, InstallApkHandsTheHostActivityAndPathToTheAppClass) {
  EXPECT_EQ(GameUtil::GetCurrentActivity(), sdk::AndroidPlayer::currentActivity());
  GameUtil::installApk("/sdcard/Download/update.apk");
  EXPECT_THAT(FakeAndroid::calls(), ElementsAre("UTool.installApk(/sdcard/Download/update.apk)"));
  FakeAndroid::set_hasAppClass(false);
  EXPECT_THROW(GameUtil::installApk("/x.apk"), sdk::AndroidException);
}

TEST_F(GameUtilDevice, StubsAndPlainQueries) {
  EXPECT_FALSE(GameUtil::Plat_NotificationIsOpen());
  EXPECT_FALSE(GameUtil::Plat_RequestTracking());
  for (const char* path : {"", "ui/main", "C:\\bundles\\x.ab"}) EXPECT_EQ(GameUtil::GetAssetBundleTag(path), "");
  EXPECT_EQ(GameUtil::GetBuildSettingAsset(), nullptr);
  int called = 0;
  GameUtil::Test([&] { ++called; });
  EXPECT_EQ(called, 1);
  EXPECT_THROW(GameUtil::Test(nullptr), std::invalid_argument);
  EXPECT_EQ(GameUtil::GetetDeviceName(), base::DeviceName());
  EXPECT_FALSE(GameUtil::GetetDeviceName().empty());
  EXPECT_GE(GameUtil::GetCurrentProcessCount(), 1);
}

TEST_F(GameUtilDevice, QuitAndSetLog) {
  std::vector<std::string> lines;
  engine::Debug::set_muted(true);
  auto hook = engine::Debug::AddLogHook(
      [&](const std::string& m, const std::string&, engine::LogType) { lines.push_back(m); });
  GameUtil::SetLog(false);
  engine::Debug::Log("hidden");
  GameUtil::SetLog(true);
  engine::Debug::Log("shown");
  engine::Debug::RemoveLogHook(hook);
  engine::Debug::set_muted(false);
  EXPECT_THAT(lines, ElementsAre("shown"));

  EXPECT_FALSE(Application::isQuitting());
  GameUtil::Quit();
  EXPECT_TRUE(Application::isQuitting());
}

// ---- desktop helpers ----

class GameUtilDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    oldPath = path ? path : "";
  }
  void TearDown() override {
    ::setenv("PATH", oldPath.c_str(), 1);
  }
  std::string Script(const std::string& path, const std::string& body) {
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }
  std::string Read(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  test::TempDir tmp{"kvl-desk"};
  std::string dir = tmp.path();
  std::string oldPath;
};

TEST_F(GameUtilDesktop, ExecuteBatPassesShellTextAsLiteralArguments) {
  fs::create_directory(dir + "/tools");
  std::string script = Script(dir + "/tools/dump.sh", "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > args.txt");
  std::string pwned = dir + "/pwned";
  std::string arguments = "\"; touch " + pwned + "\" plain 'two words' $(touch${IFS}" + pwned + ") `id` a|b \"\"";
  for (bool noWindow : {true, false}) {
    GameUtil::ExecuteBat(script, arguments, noWindow);
    // args.txt lands in the script's own folder: its working folder.
    EXPECT_EQ(Read(dir + "/tools/args.txt"), "[; touch " + pwned + "]\n[plain]\n[two words]\n[$(touch${IFS}" + pwned +
                                                 ")]\n[`id`]\n[a|b]\n[]\n");
  }
  EXPECT_FALSE(fs::exists(pwned));
}

TEST_F(GameUtilDesktop, ExecuteBatWaitsAndRaisesWhatCannotStart) {
  std::string script = Script(dir + "/slow.sh", "sleep 0.2; echo done > finished");
  GameUtil::ExecuteBat(script, "");
  EXPECT_EQ(Read(dir + "/finished"), "done\n");  // already there: the call waited
  EXPECT_THROW(GameUtil::ExecuteBat(dir + "/missing.sh", ""), std::system_error);
  EXPECT_THROW(GameUtil::ExecuteBat(script, "\"unterminated"), std::invalid_argument);
}

// A stand-in explorer that writes its arguments into a pipe the test reads.
TEST_F(GameUtilDesktop, OpenDirStartsTheExplorerWithTheFolder) {
  std::string fifo = dir + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(dir + "/bin");
  Script(dir + "/bin/xdg-open", "printf '[%s]' \"$@\" > " + fifo);
  ::setenv("PATH", (dir + "/bin:" + oldPath).c_str(), 1);

  struct Case {
    std::string folder, seen;
  } cases[] = {
      {"/home/user/My Games", "[/home/user/My Games]"},
      {"$(id); rm -rf x", "[$(id); rm -rf x]"},
      {"--help", "[./--help]"},
  };
  for (const Case& c : cases) {
    int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    GameUtil::OpenDir(c.folder);
    std::string seen;
    char buf[256];
    pollfd p{fd, POLLIN, 0};
    // The guard only keeps a broken start from hanging the run.
    while (::poll(&p, 1, 10000) > 0) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) break;
      seen.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    EXPECT_EQ(seen, c.seen);
  }
}

TEST_F(GameUtilDesktop, OpenDirWithoutExplorerOnlyLogs) {
  ::setenv("PATH", dir.c_str(), 1);
  std::vector<std::string> lines;
  engine::Debug::set_muted(true);
  auto hook = engine::Debug::AddLogHook([&](const std::string& m, const std::string&, engine::LogType t) {
    if (t == engine::LogType::Log) lines.push_back(m);
  });
  GameUtil::OpenDir("/tmp");
  engine::Debug::RemoveLogHook(hook);
  engine::Debug::set_muted(false);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0], HasSubstr("xdg-open"));
  EXPECT_THAT(lines[0], HasSubstr("/tmp"));
}

}  // namespace
}  // namespace kvl
