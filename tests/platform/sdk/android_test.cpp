#include "platform/sdk/Android.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/Application.h"

namespace kvl::sdk {
namespace {

using engine::Application;
using engine::RuntimePlatform;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class AndroidTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeAndroid::Reset();
    Application::set_platform(RuntimePlatform::Android);
  }
  void TearDown() override {
    Application::set_platform(RuntimePlatform::WindowsPlayer);
    FakeAndroid::Reset();
  }
  static std::shared_ptr<TelephonyManager> Phone() {
    auto service = AndroidPlayer::currentActivity()->getSystemService("phone");
    auto phone = std::dynamic_pointer_cast<TelephonyManager>(service);
    if (!phone) throw std::logic_error("no phone service");
    return phone;
  }
};

TEST_F(AndroidTest, EveryEntryPointFailsOffAndroid) {
  auto activity = AndroidPlayer::currentActivity();  // taken while on Android
  for (RuntimePlatform p : {RuntimePlatform::WindowsPlayer, RuntimePlatform::IPhonePlayer, RuntimePlatform::LinuxPlayer,
                            RuntimePlatform::WindowsEditor, RuntimePlatform::OSXEditor}) {
    Application::set_platform(p);
    SCOPED_TRACE(engine::RuntimePlatformName(p));
    try {
      AndroidPlayer::currentActivity();
      ADD_FAILURE() << "activity off Android";
    } catch (const AndroidBridgeError& e) {
      EXPECT_THAT(e.what(), HasSubstr(engine::RuntimePlatformName(p)));
    }
    EXPECT_THROW(activity->getSystemService("phone"), AndroidBridgeError);
    EXPECT_THROW(activity->getPackageManager(), AndroidBridgeError);
    EXPECT_THROW(UTool::installApk(activity, "/a.apk"), AndroidBridgeError);
  }
  EXPECT_TRUE(FakeAndroid::calls().empty());
}

TEST_F(AndroidTest, HostActivityIsOneObject) {
  auto a = AndroidPlayer::currentActivity();
  EXPECT_EQ(a, AndroidPlayer::currentActivity());
  EXPECT_EQ(a->className(), "android.app.Activity");
  EXPECT_EQ(a->getSystemService("wifi"), nullptr);
  FakeAndroid::set_hasTelephony(false);
  EXPECT_EQ(a->getSystemService("phone"), nullptr);
  EXPECT_THAT(FakeAndroid::calls(), ElementsAre("getSystemService(wifi)", "getSystemService(phone)"));
}

TEST_F(AndroidTest, TelephonyGivesScriptedAnswers) {
  // Defaults refuse, as a device does for an app without the privilege.
  for (int slot : {0, 1, 7}) {
    try {
      Phone()->getImei(slot);
      ADD_FAILURE() << slot;
    } catch (const AndroidException& e) {
      EXPECT_EQ(e.javaClass(), "java.lang.SecurityException");
    }
  }
  EXPECT_THROW(Phone()->getMeid(), AndroidException);

  FakeAndroid::set_imei(0, JavaAnswer::Null());
  FakeAndroid::set_imei(1, JavaAnswer::Text("861234567890123"));
  FakeAndroid::set_meid(JavaAnswer::Throw("java.lang.NoSuchMethodError", "getMeid"));
  FakeAndroid::clearCalls();
  EXPECT_EQ(Phone()->getImei(0), std::nullopt);
  EXPECT_EQ(Phone()->getImei(1), "861234567890123");
  try {
    Phone()->getMeid();
    ADD_FAILURE();
  } catch (const AndroidException& e) {
    EXPECT_STREQ(e.what(), "java.lang.NoSuchMethodError: getMeid");
  }
  EXPECT_THAT(FakeAndroid::calls(), ElementsAre("getSystemService(phone)", "getImei(0)", "getSystemService(phone)",
                                                "getImei(1)", "getSystemService(phone)", "getMeid()"));
}

TEST_F(AndroidTest, PackagesAndInstallerClass) {
  auto activity = AndroidPlayer::currentActivity();
  auto names = [&] {
    std::vector<std::string> out;
    for (const PackageInfo& p : activity->getPackageManager()->getInstalledPackages(0)) out.push_back(p.packageName);
    return out;
  };
  EXPECT_THAT(names(), ElementsAre("android", "com.brenk.korvalund"));
  FakeAndroid::set_installedPackages({"com.example.a", "com.example.b"});
  EXPECT_THAT(names(), ElementsAre("com.example.a", "com.example.b"));

  FakeAndroid::clearCalls();
  UTool::installApk(activity, "/sdcard/app.apk");
  EXPECT_THAT(FakeAndroid::calls(), ElementsAre("UTool.installApk(/sdcard/app.apk)"));
  EXPECT_THROW(UTool::installApk(nullptr, "/x.apk"), AndroidException);
  FakeAndroid::set_hasAppClass(false);
  try {
    UTool::installApk(activity, "/x.apk");
    ADD_FAILURE();
  } catch (const AndroidException& e) {
    EXPECT_EQ(e.javaClass(), "java.lang.ClassNotFoundException");
    EXPECT_EQ(e.message(), "com.brenk.korvalund.UTool");
  }
  EXPECT_THAT(FakeAndroid::calls(), ElementsAre("UTool.installApk(/sdcard/app.apk)"));
}

TEST_F(AndroidTest, ResetRestoresDefaults) {
  FakeAndroid::set_hasTelephony(false);
  FakeAndroid::set_installedPackages({});
  FakeAndroid::set_imei(0, JavaAnswer::Text("1"));
  FakeAndroid::Reset();
  EXPECT_THROW(Phone()->getImei(0), AndroidException);
  EXPECT_EQ(AndroidPlayer::currentActivity()->getPackageManager()->getInstalledPackages(0).size(), 2u);
  EXPECT_EQ(FakeAndroid::calls().size(), 4u);
}

}  // namespace
}  // namespace kvl::sdk
