#pragma once
// GameUtil: the host's utility class, a scene component on "Singleton" whose members,
// apart from the constructor, are all static.
//
// Hashes, codecs, the string cipher and the JSON reader keep no state between calls and
// may run on any thread.  The device, Android, desktop, interface, screenshot, sprite and
// particle helpers belong to the main thread; CreateDirectory and DeleteFile may run on
// any thread.  Failures are raised to the caller unless a member says otherwise.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/JsonValue.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace kvl::engine {
class GraphicRaycaster;
class ParticleSystem;
class Sprite;
class SpriteAtlas;
class TextGenerator;
class Texture2D;
struct EmitParams;
}  // namespace kvl::engine

namespace kvl::sdk {
class Activity;
}

namespace kvl {

// An argument the function cannot work with.  what() is "<message> (Parameter '<name>')".
class ArgumentError : public std::invalid_argument {
 public:
  ArgumentError(std::string message, std::string paramName);
  const std::string& Message() const { return message_; }
  const std::string& ParamName() const { return paramName_; }

 private:
  std::string message_;
  std::string paramName_;
};

// Text that is not in the expected encoding (Base64).
class FormatError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Compressed bytes that are not a valid stream.
class DataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Cipher text that does not decipher (length, padding).
class CryptoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The editor's build-settings record; the player never loads one.
class BuildSetting;

class GameUtil : public engine::ScriptComponent {
 public:
  // Stores the component for the screenshot routine.
  GameUtil();
  ~GameUtil() override;

  // Hashes.  An MD5 text is 32 lower-case hex digits.
  static std::string MD5(std::string_view source);
  static std::string MD5Bytes(std::span<const uint8_t> data, int offset = 0);
  static std::string MD5File(const std::string& filePath);
  static int MD5ToInt(std::string_view md5, int key);

  // UTF-8 codec; ill-formed sequences become U+FFFD.
  static std::vector<uint8_t> StringToBytes(std::string_view str);
  static std::string BytesToString(std::span<const uint8_t> bytes);

  // Raw DEFLATE carried as Base64 text.
  static std::string Compress(std::string_view content);
  static std::string Decompress(std::string_view compressed);

  // One bzip2 stream, 900k blocks.
  static std::vector<uint8_t> CompressBytes(std::span<const uint8_t> data);
  static std::vector<uint8_t> DecompressBytes(std::span<const uint8_t> buffer);

  // DES-CBC over UTF-16LE with PKCS #7 padding, as Base64; key and IV from encryptKey.
  static std::string EncryptString(std::string_view str);
  static std::string DecryptString(std::string_view str);

  // Rotation of ASCII digits and letters by RotationAmount() places.
  static std::string Encode(std::string_view text);
  static std::string Decode(std::string_view text);

  // JSON text read into native tables (nothing for null).  Raises JsonError.
  static JsonValue StrToJson(std::string_view str);

  // ---- device and platform queries ----
  // The name the machine reports for itself.
  static std::string GetetDeviceName();
  // The first identifier of getImei(0), getImei(1), getMeid() on the host activity's
  // "phone" service; failed queries are skipped, nothing when none gives one.  Getting
  // the activity or the service is not guarded: off Android it throws.
  static std::optional<std::string> GetetDeviceUID();
  // Android only (false elsewhere): an installed package has exactly this name.
  static bool HavePackage(const std::string& packageName);
  // Hands the package file to the app's installer class (Android).
  static void installApk(const std::string& path);
  // The host activity (Android; throws elsewhere).
  static std::shared_ptr<sdk::Activity> GetCurrentActivity();
  static bool Plat_NotificationIsOpen() { return false; }
  static bool Plat_RequestTracking() { return false; }
  // Running processes with this process's name, this one included.
  static int GetCurrentProcessCount();
  // True when the drive of the current folder has more than `size` bytes free for this
  // user; false when no drive holds it; true (and a log line) when the query fails.
  static bool CheckFreeSpace(int size = 100000000);

  // ---- desktop helpers ----
  // Runs the program or script `fileName` with `arguments` split into words (quotes
  // respected; never through a shell), in the folder of `fileName`, and waits until it
  // exits.  `noWindow` has no effect here: programs never get a window of their own.
  static void ExecuteBat(const std::string& fileName, const std::string& arguments, bool noWindow = true);
  // Opens the folder in the desktop file explorer (xdg-open) and returns at once; when
  // there is no explorer it logs that and does nothing.
  static void OpenDir(const std::string& folderPath);
  static void Quit();
  // Switches the engine log on or off.
  static void SetLog(bool value);

  // ---- file helpers (any thread) ----
  // Creates the parent folder of the file `path`, with every missing folder above it.
  static void CreateDirectory(const std::string& path);
  // Deletes the file when it exists.
  static void DeleteFile(const std::string& path);

  // ---- interface, screenshot, sprite and particle helpers ----
  // An interface element of the "Canvas" object's raycaster would take a pointer event at
  // the screen point.  Throws std::logic_error when there is no such raycaster.
  static bool IsPointerOverUIObject(engine::Vector2 pos);
  // The cached raycaster of the interface canvas.
  static std::shared_ptr<engine::GraphicRaycaster> Raycaster();
  static void set_Raycaster(std::shared_ptr<engine::GraphicRaycaster> raycaster);

  using TextureCallback = std::function<void(std::shared_ptr<engine::Texture2D>)>;
  // After the current frame has been rendered, passes a new texture of the screen to
  // `complete`.  Nothing happens (ever) while the component is missing or destroyed.
  static void CaptureScreen(TextureCallback complete);
  using SpriteAtlasCallback = std::function<void(std::shared_ptr<engine::SpriteAtlas>)>;
  static void SpriteAtlasBack(const SpriteAtlasCallback& action, std::shared_ptr<engine::SpriteAtlas> spriteAtlas);
  static std::vector<std::shared_ptr<engine::Sprite>> SpriteAtlasGetSprites(
      const std::shared_ptr<engine::SpriteAtlas>& spriteAtlas);
  // Emits `count` particles with a copy of `emitParams` whose start lifetime, start size,
  // rotation and position are replaced.
  static void EmitParams(const std::shared_ptr<engine::ParticleSystem>& particleSystem,
                         const engine::EmitParams& emitParams, float startLifetime, float rotation, float startSize,
                         float x, float y, float z, int count);

  // ---- stubs ----
  static std::string GetAssetBundleTag(const std::string& path) { return {}; }
  static std::shared_ptr<BuildSetting> GetBuildSettingAsset() { return nullptr; }
  static void Test(const std::function<void()>& complete);

  // The live component, or null.
  static GameUtil* _instance() { return instance_.load(); }

  // The cipher key: four UTF-16 code units (setting ENCRYPT_KEY, default "Tzub").
  static const std::string& encryptKey();
  // The rotation amount, 1 to 9 (setting ROTATION).
  static int RotationAmount();
  // The text generator of the whole process (initial capacity 3000), made by the static
  // set-up after the cipher key is loaded.  Main thread.
  static engine::TextGenerator& local1();

 private:
  struct StaticState;
  // The static set-up: runs once, on first use, on whichever thread gets there first.
  static const StaticState& Statics();

  static std::atomic<GameUtil*> instance_;
};

}  // namespace kvl
