#pragma once
// Value classes and static services of the engine that need no scene system:
// curves, routine waits, preferences, random numbers, resources, key codes.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"

namespace kvl::engine::standin {

struct Keyframe {
  float time = 0;
  float value = 0;
};

// A piecewise-linear curve over its keys, clamped outside them.
class AnimationCurve {
 public:
  // Keeps the keys sorted by time; returns the new key's index.
  int AddKey(float time, float value);
  float Evaluate(float time) const;
  int length() const { return static_cast<int>(keys_.size()); }

 private:
  std::vector<Keyframe> keys_;
};

// Waits a routine step can return (scripts run routines themselves).
struct WaitForSeconds {
  explicit WaitForSeconds(float s = 0) : seconds(s) {}
  float seconds;
};
struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(float s = 0) : seconds(s) {}
  float seconds;
};
struct WaitForEndOfFrame {};
struct WaitForFixedUpdate {};

// The immediate-mode interface: no drawing in a headless player, only its state.
class GUI {
 public:
  static bool enabled();
  static void set_enabled(bool value);
  static int depth();
  static void set_depth(int value);
};

// Preferences of the running persona, kept in the persistent folder as
// "PlayerPrefs-<persona>.json" (FilePath()).  The file is read at the first access after
// a Player reset; Save() writes it, and so does the player's shut-down when something
// changed since the last save.  A save writes a new file and renames it over the old one,
// so an interrupted save leaves the previous contents whole.  A damaged or unreadable file
// is logged as a warning and read as empty, and stays as it is until the next save.  A key
// holds one kind of value at a time; a read of a missing key, or of a key of another
// kind, gives the default.  Keys and texts must be UTF-8 (std::invalid_argument).
class PlayerPrefs {
 public:
  static void SetInt(const std::string& key, int value);
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetFloat(const std::string& key, float value);
  static float GetFloat(const std::string& key, float defaultValue = 0);
  static void SetString(const std::string& key, const std::string& value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  // Removes every key; the file is emptied at the next save.
  static void DeleteAll();
  // Writes every preference now.  A failed write is logged as a warning; what was set
  // stays in memory and is written by the next save.
  static void Save();
  // The file of the current persona in the current persistent folder.
  static std::string FilePath();
};

class Random {
 public:
  static void InitState(int seed);
  // [min, max) for integers (min when max <= min), [min, max] for floats.
  static int RangeInt(int min, int max);
  static float Range(float min, float max);
  static float value();
};

// The player ships no resources folder: nothing can be loaded from it.
class Resources {
 public:
  static std::shared_ptr<Object> Load(std::string_view path) { return nullptr; }
  static void UnloadUnusedAssets() {}
};

enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Alpha0 = 48,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  A = 97,
  D = 100,
  S = 115,
  W = 119,
  UpArrow = 273,
  DownArrow = 274,
  RightArrow = 275,
  LeftArrow = 276,
  Mouse0 = 323,
  Mouse1 = 324,
  Mouse2 = 325,
};

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
enum class TextClipping { Overflow, Clip };

}  // namespace kvl::engine::standin
