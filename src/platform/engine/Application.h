#pragma once
// Application settings and state: platform persona, folders, frame rate, quit.
// The getters of text values return copies and are safe from any thread; setters and
// the rest belong to the main thread.  Player::Reset() restores every default.
#include <string>

namespace kvl::engine {

enum class RuntimePlatform {
  Android,
  IPhonePlayer,
  WindowsPlayer,
  WindowsEditor,
  OSXEditor,
  LinuxEditor,
  LinuxPlayer,
  OSXPlayer
};
// The persona's name, e.g. "WindowsPlayer".
const char* RuntimePlatformName(RuntimePlatform p);
// Parses a name as given by RuntimePlatformName(); false when unknown.
bool ParseRuntimePlatform(const std::string& name, RuntimePlatform& out);

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
const char* NetworkReachabilityName(NetworkReachability r);

class Application {
 public:
  // Default: WindowsPlayer, the desktop player persona.
  static RuntimePlatform platform();
  static void set_platform(RuntimePlatform p);
  static bool isEditor();          // Windows, OSX or Linux editor
  static bool isMobilePlatform();  // Android or IPhonePlayer

  // Defaults: dataPath = <current folder>/kvlhost_Data; streamingAssetsPath =
  // dataPath + "/StreamingAssets" (follows dataPath until set); persistentDataPath =
  // $XDG_DATA_HOME (or ~/.local/share) + "/brenk/korvalund"; temporaryCachePath =
  // <system temp folder>/kvlhost.  None ends with "/".  Nothing is created on disk.
  static std::string dataPath();
  static void set_dataPath(std::string path);
  static std::string streamingAssetsPath();
  static void set_streamingAssetsPath(std::string path);
  static std::string persistentDataPath();
  static void set_persistentDataPath(std::string path);
  static std::string temporaryCachePath();
  static void set_temporaryCachePath(std::string path);

  static std::string version();      // default "1.0"
  static void set_version(std::string v);
  static std::string identifier();   // default "com.brenk.korvalund"
  static void set_identifier(std::string id);
  static std::string productName();  // default "kvlhost"
  static void set_productName(std::string name);
  static std::string systemLanguage();  // default "English"
  static void set_systemLanguage(std::string language);
  static NetworkReachability internetReachability();  // default ReachableViaLocalAreaNetwork
  static void set_internetReachability(NetworkReachability r);

  // -1 (default) means uncapped; the player then paces at 60 frames per second.
  static int targetFrameRate();
  static void set_targetFrameRate(int fps);
  static bool runInBackground();  // default true
  static void set_runInBackground(bool value);

  // Requests quit: the player ends its loop after the current frame, calls every live
  // component's OnApplicationQuit once, then destroys all objects.  Player::Run() returns
  // `exitCode`; when the scripts ask more than once, the last request's code holds.
  static void Quit(int exitCode = 0);
  static bool isQuitting();
  // The code of the last Quit request, 0 before any.
  static int exitCode();
  static bool isFocused();
  static bool isPaused();

  // Raise pause/focus changes: OnApplicationPause/OnApplicationFocus of every active and
  // enabled script component, in creation order (no call when the state is unchanged).
  static void SimulatePause(bool paused);
  static void SimulateFocus(bool focused);
};

}  // namespace kvl::engine
