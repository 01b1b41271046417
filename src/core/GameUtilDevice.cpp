// GameUtil: device and platform queries, Android helpers, desktop helpers.
#include <filesystem>

#include "core/GameUtil.h"
#include "platform/base/Device.h"
#include "platform/base/Process.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/sdk/Android.h"

namespace kvl {

using engine::Application;
using engine::RuntimePlatform;

// ---- device and platform queries ----

std::string GameUtil::GetetDeviceName() { return base::DeviceName(); }

namespace {

// A query that fails (no permission, no such method, no telephony) gives nothing, and
// the next one is tried.
template <class Query>
std::optional<std::string> Attempt(Query&& query) {
  try {
    return query();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// A missing service is an object without the method, as on the device.
const sdk::TelephonyManager& AsTelephony(const std::shared_ptr<sdk::AndroidObject>& service) {
  auto* phone = dynamic_cast<const sdk::TelephonyManager*>(service.get());
  if (!phone) throw sdk::AndroidException("java.lang.NullPointerException", "no telephony service");
  return *phone;
}

}  // namespace

std::optional<std::string> GameUtil::GetetDeviceUID() {
  std::shared_ptr<sdk::Activity> activity = sdk::AndroidPlayer::currentActivity();
  std::shared_ptr<sdk::AndroidObject> service = activity->getSystemService("phone");
  for (int slot : {0, 1})
    if (auto id = Attempt([&] { return AsTelephony(service).getImei(slot); })) return id;
  // getMeid's answer counts as it comes, null included.
  return Attempt([&] { return AsTelephony(service).getMeid(); });
}

bool GameUtil::HavePackage(const std::string& packageName) {
  if (Application::platform() != RuntimePlatform::Android) return false;
  auto packages = sdk::AndroidPlayer::currentActivity()->getPackageManager()->getInstalledPackages(0);
  for (const sdk::PackageInfo& info : packages)
    if (info.packageName == packageName) return true;
  return false;
}

void GameUtil::installApk(const std::string& path) {
  sdk::UTool::installApk(sdk::AndroidPlayer::currentActivity(), path);
}

std::shared_ptr<sdk::Activity> GameUtil::GetCurrentActivity() { return sdk::AndroidPlayer::currentActivity(); }

int GameUtil::GetCurrentProcessCount() { return base::CountProcesses(base::CurrentProcessName()); }

// ---- desktop helpers ----

void GameUtil::ExecuteBat(const std::string& fileName, const std::string& arguments, bool noWindow) {
  base::ProgramStart start;
  start.program = fileName;
  start.args = base::SplitArguments(arguments);
  start.workingDir = std::filesystem::path(fileName).parent_path().string();
  base::RunProgram(start);
}

void GameUtil::OpenDir(const std::string& folderPath) {
  std::string explorer = base::FindInPath("xdg-open");
  if (explorer.empty()) {
    engine::Debug::Log("OpenDir: no file explorer (xdg-open) on this machine; not opening " + folderPath);
    return;
  }
  // A folder named like an option must still reach the explorer as a folder.
  std::string folder = folderPath.starts_with('-') ? "./" + folderPath : folderPath;
  base::StartProgram({explorer, {folder}, {}});
}

void GameUtil::Quit() { Application::Quit(); }

void GameUtil::SetLog(bool value) { engine::Debug::set_logEnabled(value); }

}  // namespace kvl
