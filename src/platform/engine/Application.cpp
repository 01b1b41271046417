/*
 * Holds the process-wide application settings and the pause, focus and quit state in one AppState,
 * built by A() on first use. Text settings are copied in and out under its mutex, while the
 * platform, frame rate and quit values are atomics that need no lock. SimulatePause() and
 * SimulateFocus() change their flag and then call the scripts that can run; Quit() only records a
 * request for the player loop to find. During static initialization two folder getters are handed
 * to the base layer, so that layer can ask for paths without depending on the engine.
 */
#include "platform/engine/Application.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>

#include "platform/base/Folders.h"
#include "platform/engine/Component.h"
#include "platform/engine/Internal.h"

namespace kvl::engine {

namespace {

// XDG_DATA_HOME wins when set and not empty, then HOME, then /tmp. With only HOME=/home/u the
// result is /home/u/.local/share/brenk/korvalund.
std::string DefaultPersistentPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  std::string base = xdg && *xdg ? xdg : home && *home ? std::string(home) + "/.local/share" : "/tmp";
  return base + "/brenk/korvalund";
}

std::string DefaultDataPath() {
  // The error_code overload reports an unreadable current folder instead of throwing; the path
  // then starts at ".".
  std::error_code ec;
  auto cwd = std::filesystem::current_path(ec);
  return (ec ? std::string(".") : cwd.generic_string()) + "/kvlhost_Data";
}

std::string DefaultTempPath() {
  std::error_code ec;
  auto tmp = std::filesystem::temp_directory_path(ec);
  return (ec ? std::string("/tmp") : tmp.generic_string()) + "/kvlhost";
}

// The initializers run for each new Texts, so a reset reads the environment and the current folder
// again instead of restoring the values found at first use.
struct Texts {
  std::string dataPath = DefaultDataPath();
  std::optional<std::string> streamingAssetsPath;  // follows dataPath until set
  std::string persistentDataPath = DefaultPersistentPath();
  std::string temporaryCachePath = DefaultTempPath();
  std::string version = "1.0";
  std::string identifier = "com.brenk.korvalund";
  std::string productName = "kvlhost";
  std::string systemLanguage = "English";
};

// The mutex guards texts only. focused and paused are plain bools, so they must stay on the main
// thread.
struct AppState {
  std::mutex m;
  Texts texts;
  std::atomic<RuntimePlatform> platform{RuntimePlatform::WindowsPlayer};
  std::atomic<NetworkReachability> reachability{NetworkReachability::ReachableViaLocalAreaNetwork};
  std::atomic<int> targetFrameRate{-1};
  std::atomic<bool> runInBackground{true};
  std::atomic<bool> quit{false};
  std::atomic<int> exitCode{0};
  bool focused = true;
  bool paused = false;
};

// Never destroyed: worker threads may read the paths while the process exits.
AppState& A() {
  static AppState* a = new AppState;
  return *a;
}

// Takes the field as a member pointer, so one locked accessor serves all the plain string
// settings. The copy is made before the lock is released; no reference to the shared text gets
// out.
std::string Get(std::string Texts::*field) {
  std::lock_guard lock(A().m);
  return A().texts.*field;
}

void Set(std::string Texts::*field, std::string value) {
  std::lock_guard lock(A().m);
  A().texts.*field = std::move(value);
}

template <class F>
void SendToActiveScripts(const char* callback, F&& call) {
  // The conditions are tested just before each call, so a script that an earlier callback disabled
  // or marked for destruction is passed over.
  for (const auto& s : ScriptComponent::Live())
    if (s->awoken() && s->isActiveAndEnabled() && !s->IsPendingDestroy()) InvokeCallback(*s, callback, [&] { call(*s); });
}

// Indexed by the enum value, so the order must match RuntimePlatform: WindowsPlayer is 2 and finds
// the third name.
constexpr const char* kPlatformNames[] = {"Android",    "IPhonePlayer", "WindowsPlayer", "WindowsEditor",
                                          "OSXEditor",  "LinuxEditor",  "LinuxPlayer",   "OSXPlayer"};

}  // namespace

// Does no range check: p must be one of the enumerators.
const char* RuntimePlatformName(RuntimePlatform p) { return kPlatformNames[static_cast<int>(p)]; }

bool ParseRuntimePlatform(const std::string& name, RuntimePlatform& out) {
  // The bound is the length of kPlatformNames and has to grow with it. Matching is exact,
  // including case, and `out` keeps its value when no name fits.
  for (int i = 0; i < 8; ++i)
    if (name == kPlatformNames[i]) {
      out = static_cast<RuntimePlatform>(i);
      return true;
    }
  return false;
}

const char* NetworkReachabilityName(NetworkReachability r) {
  switch (r) {
    case NetworkReachability::NotReachable: return "NotReachable";
    case NetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
    case NetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
  }
  // Reached only by a value that is none of the enumerators.
  return "NotReachable";
}

void ResetApplication() {
  AppState& a = A();
  {
    // Texts{} is built while the mutex is held, which works because the default-path helpers never
    // take it.
    std::lock_guard lock(a.m);
    a.texts = Texts{};
  }
  a.platform = RuntimePlatform::WindowsPlayer;
  a.reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  a.targetFrameRate = -1;
  a.runInBackground = true;
  a.quit = false;
  a.exitCode = 0;
  // Assigned directly, so a reset sends no focus or pause callbacks.
  a.focused = true;
  a.paused = false;
}

bool QuitRequested() { return A().quit.load(); }
// Leaves exitCode alone: the code of an earlier Quit() stands, or 0 if there was none.
void RequestQuit() { A().quit = true; }

RuntimePlatform Application::platform() { return A().platform.load(); }
void Application::set_platform(RuntimePlatform p) { A().platform = p; }

bool Application::isEditor() {
  RuntimePlatform p = platform();
  return p == RuntimePlatform::WindowsEditor || p == RuntimePlatform::OSXEditor || p == RuntimePlatform::LinuxEditor;
}

bool Application::isMobilePlatform() {
  RuntimePlatform p = platform();
  return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

std::string Application::dataPath() { return Get(&Texts::dataPath); }
void Application::set_dataPath(std::string path) { Set(&Texts::dataPath, std::move(path)); }

std::string Application::streamingAssetsPath() {
  // Both fields are read under one lock, so they belong to the same moment. Calling dataPath()
  // here instead would lock the non-recursive mutex twice. With dataPath /g/Data and nothing set,
  // the result is /g/Data/StreamingAssets.
  std::lock_guard lock(A().m);
  const Texts& t = A().texts;
  return t.streamingAssetsPath ? *t.streamingAssetsPath : t.dataPath + "/StreamingAssets";
}

void Application::set_streamingAssetsPath(std::string path) {
  std::lock_guard lock(A().m);
  // Ends the link to dataPath until a reset; an empty path counts as set too.
  A().texts.streamingAssetsPath = std::move(path);
}

std::string Application::persistentDataPath() { return Get(&Texts::persistentDataPath); }
void Application::set_persistentDataPath(std::string path) { Set(&Texts::persistentDataPath, std::move(path)); }
std::string Application::temporaryCachePath() { return Get(&Texts::temporaryCachePath); }
void Application::set_temporaryCachePath(std::string path) { Set(&Texts::temporaryCachePath, std::move(path)); }
std::string Application::version() { return Get(&Texts::version); }
void Application::set_version(std::string v) { Set(&Texts::version, std::move(v)); }
std::string Application::identifier() { return Get(&Texts::identifier); }
void Application::set_identifier(std::string id) { Set(&Texts::identifier, std::move(id)); }
std::string Application::productName() { return Get(&Texts::productName); }
void Application::set_productName(std::string name) { Set(&Texts::productName, std::move(name)); }
std::string Application::systemLanguage() { return Get(&Texts::systemLanguage); }
void Application::set_systemLanguage(std::string language) { Set(&Texts::systemLanguage, std::move(language)); }

NetworkReachability Application::internetReachability() { return A().reachability.load(); }
void Application::set_internetReachability(NetworkReachability r) { A().reachability = r; }
int Application::targetFrameRate() { return A().targetFrameRate.load(); }
void Application::set_targetFrameRate(int fps) { A().targetFrameRate = fps; }
bool Application::runInBackground() { return A().runInBackground.load(); }
void Application::set_runInBackground(bool value) { A().runInBackground = value; }

void Application::Quit(int exitCode) {
  // The code is stored before the flag, so a thread that sees this request's flag doesn't read a
  // code from before it.
  A().exitCode = exitCode;
  A().quit = true;
}
int Application::exitCode() { return A().exitCode.load(); }
bool Application::isQuitting() { return A().quit.load(); }
bool Application::isFocused() { return A().focused; }
bool Application::isPaused() { return A().paused; }

void Application::SimulatePause(bool paused) {
  if (A().paused == paused) return;
  // Set before the scripts are called: a callback that reads isPaused() gets the new state, and
  // one that repeats the same SimulatePause() returns at once instead of recursing.
  A().paused = paused;
  SendToActiveScripts("OnApplicationPause", [paused](ScriptComponent& s) { s.OnApplicationPause(paused); });
}

void Application::SimulateFocus(bool focused) {
  if (A().focused == focused) return;
  // As with pausing, the state changes first, so callbacks that ask isFocused() see the value they
  // are being told.
  A().focused = focused;
  SendToActiveScripts("OnApplicationFocus", [focused](ScriptComponent& s) { s.OnApplicationFocus(focused); });
}

namespace {

// The layers below the engine read the program's folders from here.
[[maybe_unused]] const bool kFoldersInstalled =
    (base::SetProgramFolders({&Application::dataPath, &Application::persistentDataPath}), true);

}  // namespace

}  // namespace kvl::engine
