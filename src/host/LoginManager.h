#pragma once
// The boot scene's controller: settles the content layout, checks the installed content
// version, unpacks the packaged "data.zip" on first run, then runs the pre-game Lua state
// and calls its "Update" every frame.  While it lives it reports error lines of the
// engine log (bundle mode) and fetches the notice text for scripts.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/CanvasScaler.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/WebRequest.h"
#include "platform/lua_engine/LuaClient.h"

namespace kvl {

class AsyncArgs;

class LoginManager : public lua::LuaClient {
 public:
  const char* TypeName() const override { return "LoginManager"; }
  ~LoginManager() override;

  // Services the boot puts on "Singleton" beside HttpHelper and GameUtil (the account
  // manager); set by the program, which knows the services layer.
  static inline std::function<void(engine::GameObject&)> addSingletonServices;

  std::shared_ptr<AsyncArgs> mAssetsAsyncArgs;
  std::shared_ptr<engine::Text> mText;
  std::shared_ptr<engine::Image> mProgress;
  std::shared_ptr<engine::Text> mNoticeText;
  bool UseAssetBundle = false;
  std::shared_ptr<engine::CanvasScaler> mCanvasScaler;
  std::shared_ptr<engine::WebRequest> channelWWW;
  bool AnalyticsInit = false;
  lua::LuaFunction func;

  static LoginManager* _instance() { return instance_; }
  // Bundle mode, and no installed version or an unpack left unfinished.
  static bool FirstRun();
  static std::string GetAnalyticsAppId();

  void Awake() override;
  void Start() override;
  void Update() override;

  void Check();
  void UnpackAssets();
  void DOFillAmount();
  void StopFillAmount();
  void MatchSize() const;
  void Destroy() override;

  // A routine step for the engine's routine runner: fetches the notice into mNoticeText.
  engine::ScriptComponent::RoutineStep LoadNotice();

  // Error reports to the error-collection server: at most five distinct texts a process.
  static void UpdateError(const std::string& info, const std::string& stackTrace);
  static std::string GetMachineInfo();
  static std::string mErrorCollectUrl();
  // Sends one report form; the default posts it with a web request and never reads the answer.
  using ReportSender = std::function<void(const std::string& url, const engine::WebRequest::Form& form)>;
  static inline ReportSender reportSender;
  static std::string mNoticeUrl();
  static int count() { return count_; }
  static void ResetReportsForTest();

 protected:
  std::unique_ptr<lua::LuaFileLoader> InitLoader() override;
  void OnLoadFinished() override {}

 private:
  void StartPreGameState();
  // Shows why the boot cannot go on, on the status line and in the log.
  void Stall(const std::string& reason);
  void UnpackDownloaded(const std::vector<uint8_t>& archive);
  void StartUnpack();
  static void BootLogHook(const std::string& message, const std::string& stack, engine::LogType type);

  static inline LoginManager* instance_ = nullptr;
  static inline std::map<std::string, bool> logs_;
  static inline int count_ = 0;
  static inline std::string machineInfo_;
  static inline bool machineInfoBuilt_ = false;

  engine::HookId logHook_ = 0;
  engine::RoutineHandle fill_{};
  bool shutDown_ = false;
};

// The whole text of a boot file (version files).  A missing file is "Could not find
// file"; any other failure names the file and the system's reason.
std::string ReadBootText(const std::string& path);

// Canvas match: height above the reference aspect 1136 / 640, else width.
void MatchCanvas(engine::CanvasScaler* scaler);

}  // namespace kvl
