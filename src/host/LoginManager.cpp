#include "host/LoginManager.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "core/AsyncArgs.h"
#include "core/GameUtil.h"
#include "core/HttpHelper.h"
#include "core/ZipUtil.h"
#include "host/Config.h"
#include "platform/base/Files.h"
#include "platform/base/Settings.h"
#include "host/ContentLayout.h"
#include "host/LuaResLoader.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "script/core/LuaHostProtocol.h"

namespace kvl {

namespace fs = std::filesystem;
using engine::Application;
using engine::RuntimePlatform;

namespace {

constexpr int kGameScene = 2;
constexpr int kFreeSpaceNeeded = 52428800;  // 50 MiB for the first-run unpack
constexpr double kReferenceAspect = 1.775;   // 1136 / 640

bool IsEditor() {
  const RuntimePlatform p = Application::platform();
  return p == RuntimePlatform::WindowsEditor || p == RuntimePlatform::OSXEditor ||
         p == RuntimePlatform::LinuxEditor;
}

}  // namespace

std::string ReadBootText(const std::string& path) {
  try {
    return base::ReadFile(path);
  } catch (const std::system_error& e) {
    if (e.code() == std::errc::no_such_file_or_directory) throw std::runtime_error("Could not find file \"" + path + "\"");
    throw std::runtime_error("Cannot read \"" + path + "\": " + e.code().message());
  }
}

namespace {

std::string ReadText(const std::string& path) { return ReadBootText(path); }

// The system's reason of a failed folder or file step.
std::string Reason(const std::exception& e) {
  if (auto* fe = dynamic_cast<const fs::filesystem_error*>(&e)) return fe->code().message();
  if (auto* se = dynamic_cast<const std::system_error*>(&e)) return se->code().message();
  return e.what();
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// "正在初始化({0:.00}%)": two decimals, no digit before the point below 1.
std::string ProgressText(double progress) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.2f", progress * 100.0);
  std::string value = digits;
  if (value.rfind("0.", 0) == 0) value.erase(0, 1);
  return "正在初始化(" + value + "%)";
}

}  // namespace

void MatchCanvas(engine::CanvasScaler* scaler) {
  if (!scaler) return;
  const double aspect = static_cast<double>(engine::Screen::width()) / engine::Screen::height();
  scaler->matchWidthOrHeight = aspect > kReferenceAspect ? 1.0f : 0.0f;
}

LoginManager::~LoginManager() {
  if (instance_ == this) instance_ = nullptr;
}

bool LoginManager::FirstRun() {
  return Config::UseAssetBundle() &&
         (!Exists(Config::ResPath + "Version.php") || Exists(Config::ResPath + "data.zip"));
}

std::string LoginManager::GetAnalyticsAppId() { return base::SettingText("ANALYTICS_APP_ID", ""); }

std::unique_ptr<lua::LuaFileLoader> LoginManager::InitLoader() { return std::make_unique<LuaResLoader>(); }

void LoginManager::MatchSize() const { MatchCanvas(mCanvasScaler.get()); }

// The creation step: folders and bases only; the pre-game state is built later.
void LoginManager::Awake() {
  Config::channel = "google";
  MatchSize();
  instance_ = this;
  logHook_ = engine::Debug::AddMainThreadLogHook(&LoginManager::BootLogHook);
  engine::Screen::set_sleepTimeout(engine::SleepTimeout::NeverSleep);
  Config::set_UseAssetBundle(IsEditor() ? UseAssetBundle : true);
  ContentLayout::Apply();
}

void LoginManager::Start() { Check(); }

void LoginManager::Check() {
  if (!engine::GameObject::Find("Singleton")) {
    auto singleton = engine::GameObject::Create("Singleton");
    singleton->AddComponent<HttpHelper>();
    singleton->AddComponent<GameUtil>();
    if (addSingletonServices) addSingletonServices(*singleton);
    engine::Object::DontDestroyOnLoad(singleton);
  }
  if (IsEditor() && !Config::UseAssetBundle()) {
    engine::SceneManager::LoadSceneAsync(kGameScene);
    return;
  }
  const std::string version = Config::ResPath + "Version.php";
  if (Exists(version)) {
    std::string v;
    try {
      v = ReadText(version);
    } catch (const std::exception& e) {
      Stall(e.what());
      return;
    }
    if (v != std::to_string(Config::VersionCode)) {
      const std::string resVersion = Config::ResPath + "ResVersion.php";
      const std::string exVersion = Config::ExResPath + "ResVersion.php";
      std::error_code ec;
      if (Exists(resVersion) && fs::is_directory(Config::ExResPath, ec) && !Exists(exVersion) && Config::UseExRes)
        fs::copy_file(resVersion, exVersion);
      if (fs::is_directory(Config::ResPath, ec)) {
        engine::Debug::Log("Version Invalid!!!! Delete  Version.php!!" + v + "|" + std::to_string(Config::VersionCode));
        fs::remove_all(Config::ResPath, ec);
        if (ec) {
          Stall("Cannot clear the resource folder " + Config::ResPath + ": " + ec.message());
          return;
        }
      }
    }
  }
  if (FirstRun()) UnpackAssets();
  else StartPreGameState();
}

void LoginManager::UnpackAssets() {
  if (Application::platform() == RuntimePlatform::WindowsPlayer && !GameUtil::CheckFreeSpace(kFreeSpaceNeeded)) {
    if (mText) mText->text = "硬盘空间即将不足,请及时清理!";
    return;
  }
  std::error_code ec;
  if (fs::is_directory(Config::ResPath, ec)) fs::remove_all(Config::ResPath, ec);
  else ec.clear();
  if (!ec) fs::create_directories(fs::path(Config::ResPath).lexically_normal().parent_path(), ec);  // "res/": "res"
  if (ec) {
    Stall("Cannot prepare the resource folder " + Config::ResPath + ": " + ec.message());
    return;
  }
  const std::string packaged = Config::StreamingAssetsPath + "data.zip";
  if (Application::platform() == RuntimePlatform::IPhonePlayer) {
    fs::copy_file(packaged, Config::ResPath + "data.zip", fs::copy_options::overwrite_existing, ec);
    if (ec) {
      Stall("Cannot copy " + packaged + " to " + Config::ResPath + "data.zip: " + ec.message());
      return;
    }
    StartUnpack();
    return;
  }
  auto request = engine::WebRequest::Get(packaged);
  request->SendWebRequest();
  StartRoutine([this, request, packaged]() mutable {
    if (!request->isDone()) return true;  // wait one more frame
    const std::string error = request->error();
    if (!error.empty()) {
      if (mText) mText->text = error;
      engine::Debug::LogError(packaged + "\n" + error);
      request->Dispose();
      return false;
    }
    std::vector<uint8_t> bytes = request->data();
    request->Dispose();
    try {
      UnpackDownloaded(bytes);
    } catch (const std::exception& e) {
      Stall("Cannot write " + Config::ResPath + "data.zip: " + Reason(e));
    }
    return false;
  });
}

void LoginManager::UnpackDownloaded(const std::vector<uint8_t>& archive) {
  base::WriteFile(Config::ResPath + "data.zip",
                  std::string_view(reinterpret_cast<const char*>(archive.data()), archive.size()));
  StartUnpack();
}

void LoginManager::Stall(const std::string& reason) {
  if (mText) mText->text = reason;
  engine::Debug::LogError(reason);
}

void LoginManager::StartUnpack() {
  mAssetsAsyncArgs = ZipUtil::UnpackFileAsync(Config::ResPath, Config::ResPath + "data.zip");
  DOFillAmount();
}

void LoginManager::StartPreGameState() {
  LuaClient::Awake();
  lua::LuaState* state = luaState();
  if (!state) return;
  try {
    state->DoString(LuaHostProtocol::PreGameStartChunk);
  } catch (const std::exception& e) {
    engine::Debug::LogError(e.what());
    return;
  }
  func = state->GetFunction(LuaHostProtocol::Update, /*logMiss=*/true);
}

void LoginManager::Update() {
  if (mAssetsAsyncArgs) {
    std::shared_ptr<AsyncArgs> args = mAssetsAsyncArgs;
    if (mText) mText->text = ProgressText(args->progress.load());
    if (!args->error.empty()) {
      StopFillAmount();
      mAssetsAsyncArgs.reset();
      throw std::runtime_error("UnpackFile " + args->error.load());
    }
    if (args->isDone.load()) {
      StopFillAmount();
      if (mProgress) mProgress->set_fillAmount(1);
      GameUtil::DeleteFile(Config::ResPath + "data.zip");
      mAssetsAsyncArgs.reset();
      if (ReadText(Config::ResPath + "Version.php") != std::to_string(Config::VersionCode)) {
        if (mText) mText->text = "ZIP裡的Version錯誤,需要重新封包zip！！！！";
        return;
      }
      StartPreGameState();
    }
  }
  if (func.IsAlive()) func.PlainCall();
  AnalyticsInit = true;
}

// The fill bar shows activity only: 0 to 1 linearly over a random 0.1 to 1.0 seconds, again and again.
void LoginManager::DOFillAmount() {
  StopFillAmount();
  static thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_real_distribution<float> durations(0.1f, 1.0f);
  float duration = durations(random);
  float elapsed = 0;
  if (mProgress) mProgress->set_fillAmount(0);
  fill_ = StartRoutine([this, duration, elapsed, durations]() mutable {
    elapsed += engine::Time::deltaTime();
    if (elapsed >= duration) {
      elapsed = 0;
      duration = durations(random);
    }
    if (mProgress) mProgress->set_fillAmount(elapsed / duration);
    return true;
  });
}

void LoginManager::StopFillAmount() {
  if (fill_) StopRoutine(fill_);
  fill_ = {};
}

void LoginManager::Destroy() {
  if (logHook_) {
    engine::Debug::RemoveLogHook(logHook_);
    logHook_ = 0;
  }
  if (func.IsAlive()) func.Dispose();
  func = {};
  if (IsEditor() && !Config::UseAssetBundle()) return;
  LuaClient::Destroy();
}

engine::ScriptComponent::RoutineStep LoginManager::LoadNotice() {
  std::shared_ptr<engine::WebRequest> request;
  std::weak_ptr<engine::Object> self = weak_from_this();
  return [this, self, request]() mutable {
    if (self.expired()) return false;
    if (!request) {
      request = engine::WebRequest::Get(mNoticeUrl());
      request->SendWebRequest();
      return true;
    }
    if (!request->isDone()) return true;
    if (mNoticeText) {
      mNoticeText->text = request->error().empty() ? GameUtil::BytesToString(request->data()) : "公告獲取失敗！";
    }
    request->Dispose();
    request.reset();
    return false;
  };
}

}  // namespace kvl
