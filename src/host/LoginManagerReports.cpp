// The boot's error reports and machine information.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/GameUtil.h"
#include "host/Config.h"
#include "host/LoginManager.h"
#include "platform/base/Device.h"
#include "platform/engine/Application.h"
#include "platform/engine/SceneManager.h"
#include "script/core/LuaHostProtocol.h"

namespace kvl {

namespace {

constexpr int kMaxReports = 5;

// A stable identifier of this machine: the MD5 of the system's machine id, or of one the
// host made and keeps in the persistent folder on a machine without any.
std::string DeviceUniqueIdentifier() {
  return GameUtil::MD5(base::MachineIdentifier(engine::Application::persistentDataPath() + "/machine-id"));
}

}  // namespace

std::string LoginManager::mErrorCollectUrl() { return ServerRoots::ErrorCollect() + "game/errorCollect2.php"; }
std::string LoginManager::mNoticeUrl() { return ServerRoots::Notice() + "game/Notice/HelloNotice.php"; }

void LoginManager::ResetReportsForTest() {
  logs_.clear();
  count_ = 0;
  machineInfo_.clear();
  machineInfoBuilt_ = false;
}

std::string LoginManager::GetMachineInfo() {
  if (machineInfoBuilt_) return machineInfo_;
  std::string info;
  try {
    using engine::Application;
    info += "Version:" + std::to_string(Config::VersionCode);
    info += "\nResVersion:" + std::to_string(Config::ResVersionCode);
    info += "\nPlatform:" + Config::platform;
    info += "\ndeviceName:" + GameUtil::GetetDeviceName();
    info += std::string("\nAppPlatform:") + engine::RuntimePlatformName(Application::platform());
    info += "\nAppName:" + Application::productName();
    info += "\nIdentifier:" + Application::identifier();
    info += "\ndeviceUniqueIdentifier:" + DeviceUniqueIdentifier() + "\n";
    info += "\nadIdentifier:" + GameUtil::GetetDeviceUID().value_or("") + "\n";
    info += std::string("\nnet:") + engine::NetworkReachabilityName(Application::internetReachability()) + "\n";
  } catch (const std::exception& e) {
    info += "-------------------------\nMachineInfo Error:" + std::string(e.what()) + "\n--------------\n";
  }
  machineInfo_ = std::move(info);
  machineInfoBuilt_ = true;
  return machineInfo_;
}

void LoginManager::UpdateError(const std::string& info, const std::string& stackTrace) {
  if (logs_.count(info)) return;
  logs_[info] = true;
  if (++count_ > kMaxReports) return;
  engine::WebRequest::Form form{{"errorInfo", GetMachineInfo() + info + "\n" + stackTrace}, {"hashStr", "LoginError!"}};
  if (reportSender) {
    reportSender(mErrorCollectUrl(), form);
    return;
  }
  engine::WebRequest::Post(mErrorCollectUrl(), std::move(form))->SendWebRequest();
}

void LoginManager::BootLogHook(const std::string& message, const std::string& stack, engine::LogType type) {
  if (!Config::UseAssetBundle()) return;
  if (type != engine::LogType::Error && type != engine::LogType::Exception) return;
  std::string prefix;
  const std::string version = Config::ResPath + "Version.php";
  std::error_code ec;
  if (std::filesystem::exists(version, ec)) {
    engine::Debug::Log("Error!!!! Delete  Version.php!!");
    if (!std::filesystem::remove(version, ec) && ec) {
      // Reloading would meet the same file and the same failure again, endlessly.
      engine::Debug::Log("Cannot delete " + version + ": " + ec.message());
      UpdateError(message, stack);
      return;
    }
    prefix = "Delete Version.php | ";
    lua::LuaFunction appearError;
    if (LoginManager* boot = instance_; boot && boot->luaState())
      appearError = boot->luaState()->GetFunction(LuaHostProtocol::AppearError, /*logMiss=*/true);
    if (appearError.IsAlive()) {
      prefix += "appearErrorFunc.Call() | ";
      appearError.PlainCall();
    } else {
      prefix += "LoadSceneAsync(1) | ";
      engine::Debug::Log("Uninitialization completed!! LoadSceneAsync(1)");
      engine::SceneManager::LoadSceneAsync(1);
    }
  }
  UpdateError(prefix + message, stack);
}

}  // namespace kvl
