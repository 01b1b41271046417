#pragma once
// Values read from JSON text: nothing (null), booleans, numbers (double), texts, and
// shared hash tables and array lists that scripts walk through their bindings.
#include <cstddef>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kvl {

class JsonTable;
class JsonList;
using JsonTablePtr = std::shared_ptr<JsonTable>;
using JsonListPtr = std::shared_ptr<JsonList>;

using JsonValue = std::variant<std::nullptr_t, bool, double, std::string, JsonTablePtr, JsonListPtr>;

// Malformed JSON text.
class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Key texts to values.  Keys() lists them in sorted order, so walks are repeatable.
class JsonTable {
 public:
  using Map = std::map<std::string, JsonValue, std::less<>>;

  // The value under key, or nothing when the key is absent.
  const JsonValue& Get(std::string_view key) const;
  bool ContainsKey(std::string_view key) const;
  std::size_t Count() const { return entries_.size(); }
  std::vector<std::string> Keys() const;
  void Set(std::string key, JsonValue value);

  Map::const_iterator begin() const { return entries_.begin(); }
  Map::const_iterator end() const { return entries_.end(); }

 private:
  Map entries_;
};

// An ordered list of values.  Indexes are 0-based here; the script side adds 1.
class JsonList {
 public:
  // Throws std::out_of_range for index >= Count().
  const JsonValue& Get(std::size_t index) const;
  const JsonValue& operator[](std::size_t index) const { return items_[index]; }
  std::size_t Count() const { return items_.size(); }
  void Add(JsonValue value) { items_.push_back(std::move(value)); }

  std::vector<JsonValue>::const_iterator begin() const { return items_.begin(); }
  std::vector<JsonValue>::const_iterator end() const { return items_.end(); }

 private:
  std::vector<JsonValue> items_;
};

// Deepest nesting of objects and arrays that ParseJson accepts.
inline constexpr std::size_t kJsonMaxDepth = 512;

// Reads one JSON value; malformed or too deeply nested text raises JsonError.
JsonValue ParseJson(std::string_view text);

}  // namespace kvl
