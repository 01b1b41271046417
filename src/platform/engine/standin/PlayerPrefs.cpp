// PlayerPrefs: the preferences of the running persona, in one JSON file of the persistent
// folder: {"int": {key: n}, "float": {key: x}, "string": {key: text}}.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "platform/base/Files.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Internal.h"
#include "platform/engine/standin/Values.h"

namespace kvl::engine {

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

struct Store {
  std::mutex mutex;
  bool loaded = false;
  bool changed = false;  // since the last save or load
  std::string path;      // the file read at the first access
  std::map<std::string, int> ints;
  std::map<std::string, float> floats;
  std::map<std::string, std::string> strings;

  void Clear() {
    ints.clear();
    floats.clear();
    strings.clear();
  }
  bool Erase(const std::string& key) { return ints.erase(key) + floats.erase(key) + strings.erase(key) > 0; }
};

Store& TheStore() {
  static auto* s = new Store;  // never destroyed: any thread may still read at exit
  return *s;
}

// Non-finite floats have no JSON number form; they are kept as these texts.
constexpr const char* kNaN = "NaN";
constexpr const char* kInfinity = "Infinity";
constexpr const char* kMinusInfinity = "-Infinity";

Json FloatToJson(float v) {
  if (std::isnan(v)) return kNaN;
  if (std::isinf(v)) return v > 0 ? kInfinity : kMinusInfinity;
  return static_cast<double>(v);
}

std::optional<float> FloatFromJson(const Json& j) {
  if (j.is_number()) return static_cast<float>(j.get<double>());
  if (j == kNaN) return std::numeric_limits<float>::quiet_NaN();
  if (j == kInfinity) return std::numeric_limits<float>::infinity();
  if (j == kMinusInfinity) return -std::numeric_limits<float>::infinity();
  return std::nullopt;
}

std::optional<int> IntFromJson(const Json& j) {
  if (!j.is_number_integer()) return std::nullopt;
  if (j.is_number_unsigned()) {
    const auto u = j.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(u);
  }
  const auto n = j.get<std::int64_t>();
  if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(n);
}

// Fills `s` from the file's text, all or nothing; returns why the text is not a
// preference file, or "".
std::string Parse(const std::string& text, Store& s) {
  Json doc;
  try {
    doc = Json::parse(text);
  } catch (const Json::parse_error& e) {
    return e.what();
  }
  if (!doc.is_object()) return "not a JSON object";
  Store read;
  for (const auto& [section, entries] : doc.items()) {
    if (!entries.is_object()) return "\"" + section + "\" is not an object";
    for (const auto& [key, value] : entries.items()) {
      const std::string bad = "\"" + section + "\" value of \"" + key + "\" is not ";
      if (section == "int") {
        auto v = IntFromJson(value);
        if (!v) return bad + "a 32-bit integer";
        read.ints[key] = *v;
      } else if (section == "float") {
        auto v = FloatFromJson(value);
        if (!v) return bad + "a number";
        read.floats[key] = *v;
      } else if (section == "string") {
        if (!value.is_string()) return bad + "a text";
        read.strings[key] = value.get<std::string>();
      } else {
        return "unknown member \"" + section + "\"";
      }
    }
  }
  for (const auto& [key, v] : read.ints)
    if (read.floats.contains(key) || read.strings.contains(key)) return "\"" + key + "\" has two kinds";
  for (const auto& [key, v] : read.floats)
    if (read.strings.contains(key)) return "\"" + key + "\" has two kinds";
  s.ints = std::move(read.ints);
  s.floats = std::move(read.floats);
  s.strings = std::move(read.strings);
  return {};
}

std::string Serialise(const Store& s) {
  Json doc = {{"int", Json::object()}, {"float", Json::object()}, {"string", Json::object()}};
  for (const auto& [key, v] : s.ints) doc["int"][key] = v;
  for (const auto& [key, v] : s.floats) doc["float"][key] = FloatToJson(v);
  for (const auto& [key, v] : s.strings) doc["string"][key] = v;
  return doc.dump(2) + "\n";
}

[[noreturn]] void Fail(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

// Writes `text` to a new file beside `path`, flushes it to disk and renames it over
// `path`: readers see the old contents or the new ones, never a part.
void WriteReplacing(const std::string& path, const std::string& text) {
  const std::string folder = fs::path(path).parent_path().string();
  base::MakeDirs(folder);
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) Fail(errno, "create " + temp);
  auto give_up = [&](const char* what) {
    const int error = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    Fail(error, std::string(what) + " " + temp);
  };
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) give_up("write");
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) give_up("flush");
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    Fail(error, "close " + temp);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    Fail(error, "rename " + temp + " to " + path);
  }
  // The rename itself reaches the disk with the folder.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

// Reads the file of the current persona into `s`; returns a warning, or "".
std::string Load(Store& s) {
  s.loaded = true;
  s.changed = false;
  s.path = standin::PlayerPrefs::FilePath();
  s.Clear();
  std::string text;
  try {
    text = base::ReadFile(s.path);
  } catch (const std::system_error& e) {
    if (e.code() == std::errc::no_such_file_or_directory) return {};
    return "PlayerPrefs: cannot read " + s.path + " (" + e.code().message() + "); starting with no preferences";
  }
  const std::string why = Parse(text, s);
  if (why.empty()) return {};
  return "PlayerPrefs: " + s.path + " is damaged (" + why + "); starting with no preferences";
}

// Writes `s` to the file it was read from; returns a warning, or "".
std::string Write(Store& s) {
  try {
    WriteReplacing(s.path, Serialise(s));
  } catch (const std::exception& e) {
    return "PlayerPrefs: cannot save " + s.path + ": " + e.what();
  }
  s.changed = false;
  return {};
}

// The loaded store under its lock.  Warnings are logged after the lock is released:
// a log hook may run scripts that read preferences.
class Access {
 public:
  Access() : lock_(TheStore().mutex) {
    if (!TheStore().loaded) warning_ = Load(TheStore());
  }
  ~Access() {
    lock_.unlock();
    if (!warning_.empty()) Debug::LogWarning(warning_);
  }
  Access(const Access&) = delete;
  Access& operator=(const Access&) = delete;
  Store* operator->() const { return &TheStore(); }
  void Note(std::string warning) {
    if (warning.empty()) return;
    warning_ = warning_.empty() ? std::move(warning) : warning_ + "\n" + warning;
  }

 private:
  std::unique_lock<std::mutex> lock_;
  std::string warning_;
};

void RequireUtf8(const std::string& text, const char* what) {
  try {
    (void)Json(text).dump();
  } catch (const Json::type_error&) {
    throw std::invalid_argument(std::string("PlayerPrefs: the ") + what + " is not UTF-8 text");
  }
}

template <class M, class V>
V Lookup(const M& map, const std::string& key, V fallback) {
  auto it = map.find(key);
  return it == map.end() ? fallback : it->second;
}

}  // namespace

void ResetPlayerPrefs() {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  s.loaded = false;
  s.changed = false;
  s.path.clear();
  s.Clear();
}

void SavePlayerPrefsIfChanged() {
  Store& s = TheStore();
  std::string warning;
  {
    std::lock_guard lock(s.mutex);
    if (s.loaded && s.changed) warning = Write(s);
  }
  if (!warning.empty()) Debug::LogWarning(warning);
}

}  // namespace kvl::engine

namespace kvl::engine::standin {

std::string PlayerPrefs::FilePath() {
  return Application::persistentDataPath() + "/PlayerPrefs-" + RuntimePlatformName(Application::platform()) + ".json";
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
  RequireUtf8(key, "key");
  Access a;
  a->Erase(key);
  a->ints[key] = value;
  a->changed = true;
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) { return Lookup(Access()->ints, key, defaultValue); }

void PlayerPrefs::SetFloat(const std::string& key, float value) {
  RequireUtf8(key, "key");
  Access a;
  a->Erase(key);
  a->floats[key] = value;
  a->changed = true;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  return Lookup(Access()->floats, key, defaultValue);
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  RequireUtf8(key, "key");
  RequireUtf8(value, "text");
  Access a;
  a->Erase(key);
  a->strings[key] = value;
  a->changed = true;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  return Lookup(Access()->strings, key, defaultValue);
}

bool PlayerPrefs::HasKey(const std::string& key) {
  Access a;
  return a->ints.contains(key) || a->floats.contains(key) || a->strings.contains(key);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  Access a;
  if (a->Erase(key)) a->changed = true;
}

void PlayerPrefs::DeleteAll() {
  Access a;
  a->Clear();
  a->changed = true;
}

void PlayerPrefs::Save() {
  Access a;
  a.Note(Write(TheStore()));
}

}  // namespace kvl::engine::standin
